/*
 * Plain integer arithmetic on rectangles: one path computes a fresh centred window, the other
 * picks the area sharing most pixels with a saved one, then shrinks before moving.
 */
#include "engine/ui/WindowPlacement.h"

#include <algorithm>

namespace engine {

namespace {
constexpr int kMinimum = 160;  // smaller than this nobody can read the chat

int Overlap(const WindowRect& a, const WindowRect& b) {
  int w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  int h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0 && h > 0 ? w * h : 0;
}
}  // namespace

WindowRect FitPortrait(const WindowRect& usable, int frame) {
  int availableH = std::max(1, usable.h - frame);
  int h = availableH;
  // For a 1920x1040 area and a frame of 40, h is 1000 and w is 562, rounded down.
  int w = h * 9 / 16;
  if (w > usable.w) {
    w = usable.w;
    h = w * 16 / 9;
  }
  WindowRect r;
  r.w = std::max(1, w);
  r.h = std::max(1, h);
  r.x = usable.x + (usable.w - r.w) / 2;
  r.y = usable.y + (availableH - r.h) / 2;
  return r;
}

std::optional<WindowRect> PlaceRemembered(const WindowRect& saved, const std::vector<WindowRect>& usable, int frame) {
  if (saved.w < kMinimum || saved.h < kMinimum) return std::nullopt;
  const WindowRect* best = nullptr;
  int bestOverlap = 0;
  for (const WindowRect& area : usable) {
    int o = Overlap(saved, area);
    // Strictly greater, so a tie keeps the earlier area and zero overlap leaves best null.
    if (o > bestOverlap) {
      bestOverlap = o;
      best = &area;
    }
  }
  if (!best) return std::nullopt;
  WindowRect r = saved;
  r.w = std::min(r.w, best->w);
  r.h = std::min(r.h, std::max(1, best->h - frame));
  r.x = std::clamp(r.x, best->x, best->x + best->w - r.w);
  // An area shorter than the frame would put the upper bound above the top edge, and std::clamp
  // needs low <= high.
  r.y = std::clamp(r.y, best->y, std::max(best->y, best->y + best->h - frame - r.h));
  return r;
}

}  // namespace engine
