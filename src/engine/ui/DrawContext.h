#pragma once
// What every Graphic draws through during one frame: the renderer, the canvas mapping, the clip of the masks
// above it (nested masks intersect) and the alpha of the canvas groups above it. Rects are canvas pixels,
// origin top-left, y down.
#include <cstdint>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/ui/Canvas.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_FRect;

namespace engine {

class Sprite;

// The common part of two rects (zero-sized, not negative, when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);
inline bool IsEmpty(const Rect& r) { return !(r.width > 0 && r.height > 0); }

enum class FillMethod { Horizontal, Vertical, Radial360 };

class DrawContext {
 public:
  DrawContext() { clips_.reserve(16); alphas_.reserve(16); }

  // Starts a frame: the clip is the whole canvas, the alpha 1.
  void Begin(SDL_Renderer* renderer, const Canvas& canvas);
  void End();

  SDL_Renderer* Renderer() const { return renderer_; }
  const Canvas& GetCanvas() const { return *canvas_; }

  // Masks: what is drawn until the matching PopClip stays inside `rect` and every clip pushed before.
  void PushClip(const Rect& rect);
  void PopClip();
  const Rect& Clip() const { return clips_.back(); }
  // True when nothing of `rect` can show (outside the clip).
  bool IsClippedAway(const Rect& rect) const;

  // Canvas groups: alpha multiplies down the hierarchy (`replace`: a group that ignores its parents).
  void PushAlpha(float alpha, bool replace = false);
  void PopAlpha();
  float Alpha() const { return alphas_.back(); }

  // A whole texture (or its `src` part, in texture pixels) stretched over `dst`, tinted.
  void DrawTexture(SDL_Texture* texture, const Rect* src, const Rect& dst, const Color& tint);
  void FillRect(const Rect& dst, const Color& tint);

  // Sprite drawing modes of Image.
  void DrawSprite(Sprite& sprite, const Rect& dst, const Color& tint, bool preserveAspect);
  // Corners keep their size in canvas pixels (scaled down only when the rect is smaller than the borders).
  void DrawSliced(Sprite& sprite, const Rect& dst, const Color& tint, bool fillCenter = true);
  // `amount` 0..1; horizontal from the left (origin 1: from the right), vertical from the bottom (origin 1:
  // from the top), radial clockwise from the top.
  void DrawFilled(Sprite& sprite, const Rect& dst, const Color& tint, FillMethod method, float amount,
                  int origin);

  // How many textures and rects were drawn since Begin (the idle-frame benchmark and tests read it).
  int DrawCalls() const { return drawCalls_; }

 private:
  void ApplyClip();
  SDL_FRect ToOutput(const Rect& r) const;
  bool Prepare(SDL_Texture* texture, const Color& tint);

  SDL_Renderer* renderer_ = nullptr;
  const Canvas* canvas_ = nullptr;
  std::vector<Rect> clips_;
  std::vector<float> alphas_;
  int drawCalls_ = 0;
};

}  // namespace engine
