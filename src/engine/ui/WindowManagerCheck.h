#pragma once
// Whether something on the desktop will carry out a full-screen request for a window.
struct SDL_Window;

namespace engine {

// On X11, only a window manager that follows the EWMH and lists _NET_WM_STATE_FULLSCREEN resizes a window to
// the screen when asked; with none (a bare X server such as Xvfb, or a manager like twm) the window keeps its
// size while SDL takes it for the screen's. Other video drivers (Wayland, the dummy one) answer true.
bool WindowManagerTakesFullscreen(SDL_Window* window);

}  // namespace engine
