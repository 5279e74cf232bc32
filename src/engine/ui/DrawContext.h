#pragma once
// What every Graphic draws through during one frame: the renderer, the canvas mapping, the clip of the masks
// above it (nested masks intersect) and the alpha of the canvas groups above it. Rects are canvas pixels,
// origin top-left, y down.
//
// Draws are recorded during the frame and sent to the renderer at End, unless they are exactly those of the
// frame before (same textures, places, colours, clips, output): then the picture already shown stands and
// an idle frame costs no rasterising. On a target that keeps its picture between frames (an offscreen
// surface, a window's own surface) only the rects where the draws differ from the frame before are drawn
// again: a pulsing button redraws the button, not the screen.
#include <cstdint>
#include <vector>

#include "engine/scene/Math.h"
#include "engine/ui/Canvas.h"

#include <SDL_rect.h>

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace engine {

class Sprite;

// The common part of two rects (zero-sized, not negative, when they do not meet).
Rect Intersect(const Rect& a, const Rect& b);
inline bool IsEmpty(const Rect& r) { return !(r.width > 0 && r.height > 0); }

enum class FillMethod { Horizontal, Vertical, Radial360 };

// How the pixels of a piece of a picture repeat: every row alike, every column alike (both: one colour,
// `r g b a`). The software renderer then draws a stretched piece from a stretched strip or as a fill, with
// the bytes its own stretch would give.
struct PieceLook {
  enum : uint8_t { kRowsAlike = 1, kColumnsAlike = 2 };
  uint8_t alike = 0;
  uint8_t r = 0, g = 0, b = 0, a = 0;
};
// The look of `rect` of a 32-bit surface (nothing alike for other formats or a colour key).
PieceLook LookOf(SDL_Surface* surface, const SDL_Rect& rect);
// A picture's size and the smallest rect outside which every pixel has alpha 0 (empty when all have; the
// whole picture for formats other than ARGB8888).
struct Ink {
  int width = 0, height = 0;
  SDL_Rect rect{0, 0, 0, 0};
};
Ink InkOf(SDL_Surface* surface);

class DrawContext {
 public:
  DrawContext() {
    clips_.reserve(16);
    alphas_.reserve(16);
    xforms_.reserve(16);
    commands_.reserve(256);
  }
  ~DrawContext();
  DrawContext(const DrawContext&) = delete;
  DrawContext& operator=(const DrawContext&) = delete;

  // Starts a frame: the clip is the whole canvas, the alpha 1. `keepsPicture`: the target still holds the
  // last frame's picture, so End may redraw only what changed.
  void Begin(SDL_Renderer* renderer, const Canvas& canvas, bool keepsPicture = false);
  // Draws what was recorded: nothing when it equals the frame before (unless `force`), only the changed
  // rects when the target keeps its picture, else the whole output. Returns whether it drew.
  bool End(bool force = false);
  // The output rects the last End drew, when it drew only some (empty after a whole or no redraw).
  const std::vector<SDL_Rect>& Damage() const { return damage_; }
  // Whether the last End drew the whole output.
  bool LastFrameWhole() const { return drew_ && damage_.empty(); }
  // The next End draws even if nothing changed (the output was lost or is about to be read).
  void Invalidate() { lastKey_ = 0; }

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

  // A whole texture (or its `src` part, in texture pixels) stretched over `dst`, tinted. `ink`: the part of
  // a whole texture outside which every pixel is fully transparent; on the software renderer a copy at its
  // own size draws only that (the same bytes).
  void DrawTexture(SDL_Texture* texture, const Rect* src, const Rect& dst, const Color& tint,
                   const Ink* ink = nullptr);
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
  // On SDL's software renderer End takes shortcuts that give the same bytes as drawing every command as it
  // comes: a fill or clear painted over by a later opaque fill is left out there, a stretched piece of one
  // colour is a fill, other stretched pieces are blended from kept stretches (and an unscaled text copies
  // only its inked part). Off: every command as it comes (tests compare the two). How many draws the last
  // End made by a shortcut.
  void SetShortcuts(bool on) { shortcuts_ = on; }
  int LastShortcuts() const { return shortcutsTaken_; }
  // Bytes of the kept stretches (at most a quarter of the output's pixels, at 4 bytes each).
  static size_t KeptStretchBytes();
  // How many changed rects the last End started from a kept backdrop, and the pixels the backdrops hold.
  int LastBackdropsUsed() const { return backdropsUsed_; }
  size_t BackdropPixels() const;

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
    PieceLook look;  // of the texture's src part (a function of the texture, so not in the signature)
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
  // What stays the same between frames: output size, renderer, the textures made so far.
  uint64_t FrameKey() const;
  uint64_t Signature(const Command& command) const;
  SDL_Rect Bounds(const Command& command) const;
  // The rects where this frame's draws differ from the last one's; false when that needs the whole output.
  bool FindDamage();
  // Whether the texture was made since the last drawn frame.
  bool IsFresh(SDL_Texture* texture) const;
  // A changed rect's picture under its first changed draw. A rect that changes again with the same draws
  // beneath (a pulsing button over a picture) starts from it instead of drawing them again.
  struct Backdrop {
    SDL_Rect area;
    uint64_t below;  // the signatures of the draws beneath, in order
    SDL_Texture* texture;
    bool used;
  };
  // Draws every command; with `area`, only inside it (cleared first, or started from its backdrop).
  void Execute(const SDL_Rect* area);
  // The first changed draw inside `area` (commands_.size() if none) and the signatures of those before it.
  size_t FirstChangeIn(const SDL_Rect& area, uint64_t& below) const;
  Backdrop* FindBackdrop(const SDL_Rect& area, uint64_t below);
  // Keeps the picture inside `area` as its backdrop (false when over budget or the copy fails).
  bool KeepBackdrop(const SDL_Rect& area, uint64_t below);
  void DropBackdrops(bool all);
  // The output pixels an opaque fill writes inside `area` (empty when it is not an opaque plain fill).
  SDL_Rect OpaqueFillArea(const Command& command, const SDL_Rect& area) const;
  // Draws opaque fill `k` inside `clip` except where a later opaque fill before `end` paints over it anyway.
  void FillUncovered(size_t k, const SDL_Rect& clip, const SDL_Rect& area, size_t end);
  // A scaled copy drawn as the software renderer would, but from a fill or a cached stretch. False when
  // that would not give the same bytes (SDL then draws it).
  bool CopyScaledExactly(const Command& command, const SDL_Rect& clip);
  // Whether the renderer is SDL's software one (and shortcuts are on); with an output, for Execute.
  bool Software();
  bool SoftwareTarget();

  SDL_Renderer* renderer_ = nullptr;
  const Canvas* canvas_ = nullptr;
  std::vector<Rect> clips_;
  std::vector<float> alphas_;
  std::vector<Xform> xforms_;
  int clip_[4] = {0, 0, 0, 0};
  std::vector<Command> commands_;
  std::vector<Vertex> vertices_;
  std::vector<int> indices_;
  bool keepsPicture_ = false;
  // This frame's and the last drawn frame's command signatures and output bounds.
  std::vector<uint64_t> sigs_, lastSigs_;
  std::vector<SDL_Rect> bounds_, lastBounds_;
  std::vector<SDL_Texture*> textures_, lastTextures_;
  uint64_t madeSeen_ = 0;  // textures made (NoteTextureMade) when this context last drew
  uint64_t lastKey_ = 0;  // 0: the next End draws the whole output
  // Scratch of FindDamage, kept so that a frame allocates nothing once warm.
  std::vector<std::pair<uint64_t, uint32_t>> sortedNew_, sortedOld_;
  std::vector<uint8_t> matchedNew_, matchedOld_;
  std::vector<SDL_Rect> damage_, lastDamage_;
  std::vector<Backdrop> backdrops_;
  SDL_Renderer* backdropRenderer_ = nullptr;
  unsigned backdropGeneration_ = 0;
  bool backdropsOn_ = false;  // this End may start changed rects from backdrops
  int backdropsUsed_ = 0;
  bool drew_ = false;
  SDL_Renderer* probed_ = nullptr;  // the renderer SoftwareTarget answered for, and its answer
  unsigned probedGeneration_ = 0;
  bool software_ = false;
  bool shortcuts_ = true;
  int shortcutsTaken_ = 0;
  int outputW_ = 0, outputH_ = 0;
};

// Counts textures made from new content (text pieces, sprites): the next frame redraws wherever they are
// drawn, since a new texture may reuse the address of one that is gone. Without a texture (or a failed one),
// the next frame is drawn whole.
void NoteTextureMade(SDL_Texture* texture = nullptr);
uint64_t TexturesMade();
// Makes the next frame draw whole even if the scene did not change: for whatever draws onto the picture
// outside the scene (a developer overlay calls it every frame it shows).
inline void RequestRedraw() { NoteTextureMade(nullptr); }

}  // namespace engine
