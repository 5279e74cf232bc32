#pragma once
// What every Graphic draws through during one frame: the renderer, the canvas mapping, the clip of the masks
// above it (nested masks intersect) and the alpha of the canvas groups above it. Rects are canvas pixels,
// origin top-left, y down.
//
// Draws are recorded during the frame and sent to the renderer at End, unless they are exactly those of the
// frame before (same textures, places, colours, clips, output): then the picture already shown stands and
// an idle frame costs no rasterising.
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
  DrawContext() {
    clips_.reserve(16);
    alphas_.reserve(16);
    xforms_.reserve(16);
    commands_.reserve(256);
  }

  // Starts a frame: the clip is the whole canvas, the alpha 1.
  void Begin(SDL_Renderer* renderer, const Canvas& canvas);
  // Clears the output and draws what was recorded, or keeps the picture when nothing changed and `force` is
  // off. Returns whether it drew.
  bool End(bool force = false);
  // The next End draws even if nothing changed (the output was lost or is about to be read).
  void Invalidate() { lastHash_ = 0; }

  SDL_Renderer* Renderer() const { return renderer_; }
  const Canvas& GetCanvas() const { return *canvas_; }

  // Masks: what is drawn until the matching PopClip stays inside `rect` and every clip pushed before.
  void PushClip(const Rect& rect);
  void PopClip();
  const Rect& Clip() const { return clips_.back(); }
  // True when nothing of `rect` can show (outside the clip).
  bool IsClippedAway(const Rect& rect) const;
  // Whether a draw into `rect` with `tint` would leave a mark (inside the clip, not fully transparent). Check
  // it before making a texture for the draw: a picture that cannot show is then neither decoded nor kept.
  bool CanShow(const Rect& rect, const Color& tint) const;

  // Rotation of an object and everything under it: clockwise degrees about a canvas point (the object's
  // pivot). Rotations nest. Clips stay axis-aligned (a rotated mask clips to its unrotated rect).
  void PushRotation(float degrees, Vector2 pivot);
  void PopRotation();
  // Whether a rotation is in force (what is drawn may not stay axis-aligned).
  bool Rotated() const { return !xforms_.empty() && !xforms_.back().identity; }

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

  // How many textures and rects were recorded since Begin (the idle-frame benchmark and tests read it).
  int DrawCalls() const { return static_cast<int>(commands_.size()); }
  // Whether the last End drew (false: the frame was the same as the one before).
  bool LastFrameDrew() const { return drew_; }

 private:
  struct Command {
    enum Kind : uint8_t { Copy, Fill, Geometry } kind = Copy;
    bool hasSrc = false;
    uint8_t r = 255, g = 255, b = 255, a = 255;
    SDL_Texture* texture = nullptr;
    int src[4] = {0, 0, 0, 0};
    float dst[4] = {0, 0, 0, 0};
    int clip[4] = {0, 0, 0, 0};
    uint32_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    bool rotated = false;
    float angle = 0, center[2] = {0, 0};  // clockwise degrees about a point relative to dst (output pixels)
  };
  // p -> [c -s; s c] p + t, in canvas pixels.
  struct Xform {
    float c = 1, s = 0, tx = 0, ty = 0, angle = 0;
    bool identity = true;
    Vector2 Apply(Vector2 p) const { return {c * p.x - s * p.y + tx, s * p.x + c * p.y + ty}; }
  };
  struct Vertex {
    float x, y, u, v;
  };

  void ApplyClip();
  SDL_FRect ToOutput(const Rect& r) const;
  bool Prepare(const Color& tint, Command& command) const;
  // Places `out` (the output rect of an unrotated canvas rect) under the current rotation.
  void Place(Command& command) const;
  void PushGeometryQuad(const Rect& dst, Command& command);
  uint64_t Hash() const;
  void Execute() const;

  SDL_Renderer* renderer_ = nullptr;
  const Canvas* canvas_ = nullptr;
  std::vector<Rect> clips_;
  std::vector<float> alphas_;
  std::vector<Xform> xforms_;
  int clip_[4] = {0, 0, 0, 0};
  std::vector<Command> commands_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  uint64_t lastHash_ = 0;
  bool drew_ = false;
};

// Counts textures made from new content (text pieces, sprites); a change of it makes the next frame draw,
// since a new texture may reuse the address of one that is gone.
void NoteTextureMade();
uint64_t TexturesMade();
// Makes the next frame draw even if the scene did not change: for whatever draws onto the picture outside
// the scene (a developer overlay calls it every frame it shows).
inline void RequestRedraw() { NoteTextureMade(); }

}  // namespace engine
