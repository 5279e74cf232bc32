#pragma once
// Where a desktop window opens: portrait, as large as fits inside a display's usable area (the screen less
// its panels and docks), or where the player left it when that is still on a screen.
#include <optional>
#include <vector>

namespace engine {

// x, y: where the window opens, which a window manager takes for its frame's corner (the title bar below it);
// w, h: the window's own size.
struct WindowRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const WindowRect&) const = default;
};

// The largest 9:16 window that fits inside `usable` with `frame` pixels of title bar above it, centred.
WindowRect FitPortrait(const WindowRect& usable, int frame = 40);

// A remembered window on the display holding most of it, shrunk to fit that display's usable area and moved
// inside it; nothing when it overlaps no display (the monitor it was on is gone) or is degenerate.
std::optional<WindowRect> PlaceRemembered(const WindowRect& saved, const std::vector<WindowRect>& usable,
                                          int frame = 40);

}  // namespace engine
