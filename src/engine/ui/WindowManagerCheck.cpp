#include "engine/ui/WindowManagerCheck.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <vector>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace engine {

#if defined(SDL_VIDEO_DRIVER_X11)
namespace {

// A manager that died leaves its check window named on the root: reading a window that is gone must not
// end the program through Xlib's default error handler.
int IgnoreXError(Display*, XErrorEvent*) { return 0; }

// The atoms of a 32-bit property (a window is one atom-sized value); empty when it is missing or of another type.
std::vector<unsigned long> Property(Display* display, ::Window window, Atom name, Atom type) {
  std::vector<unsigned long> values;
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format, &count, &after,
                         &data) == Success &&
      data && actualType == type && format == 32) {
    const auto* items = reinterpret_cast<const unsigned long*>(data);  // format 32 comes as longs
    values.assign(items, items + count);
  }
  if (data) XFree(data);
  return values;
}

}  // namespace
#endif

bool WindowManagerTakesFullscreen(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const Atom supported = XInternAtom(display, "_NET_SUPPORTED", False);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  XSync(display, False);
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(IgnoreXError);
  // EWMH: the root names the manager's own window, which names itself (a stale name points elsewhere).
  std::vector<unsigned long> manager = Property(display, root, check, XA_WINDOW);
  bool live = manager.size() == 1 && Property(display, manager[0], check, XA_WINDOW) == manager;
  bool takes = false;
  if (live)
    for (unsigned long atom : Property(display, root, supported, XA_ATOM))
      if (atom == fullscreen) takes = true;
  XSync(display, False);
  XSetErrorHandler(previous);
  return takes;
#else
  (void)window;
  return true;
#endif
}

}  // namespace engine
