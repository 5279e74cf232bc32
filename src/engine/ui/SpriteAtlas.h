#pragma once
// Sprites and their atlases. An atlas is a folder Resources/Atlas/<Atlas>/ of PNGs, one per sprite, with an
// optional atlas.json giving nine-slice borders and pivots. A sprite is found by its name alone across every
// loaded atlas, or by its path "Atlas/<Atlas>/<sprite>"; loose pictures under Resources/Images/ are found by
// the part of their name after the last "/".
#include <cstdint>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <SDL_rect.h>

#include "engine/ui/DrawContext.h"

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;

namespace engine {

class Sprite {
 public:
  // Takes ownership of the surface.
  Sprite(std::string name, SDL_Surface* surface);
  // A picture read from its file only when its pixels are first needed: an atlas of full-screen pictures
  // costs nothing until one of them is drawn. The size comes from the file's header.
  Sprite(std::string name, std::string file, int width, int height, bool opaque = false);
  // A picture made in code by `make` (a new surface, or null when it cannot be made) when its pixels are first
  // needed, and made again after they were let go: a copy derived from another picture, say.
  Sprite(std::string name, std::function<SDL_Surface*()> make, int width, int height);
  ~Sprite();
  Sprite(const Sprite&) = delete;
  Sprite& operator=(const Sprite&) = delete;

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  // The pixels (decoded or made on first use for a sprite read from a file or made in code; null when they
  // cannot be had).
  SDL_Surface* Surface() const;
  // Whether the pixels are in memory now (a sprite that can have them again lets them go once its texture
  // exists).
  bool IsDecoded() const { return surface_ != nullptr; }
  // Whether every pixel is opaque, as the file's header tells (false when that is not known).
  bool Opaque() const { return opaque_; }
  // Whether the pixels can be had again once let go (read from a file or made in code).
  bool CanRemake() const { return !file_.empty() || make_ != nullptr; }
  // Lets go of the pixels of a sprite that can have them again (its texture stays). Answers whether it did.
  bool ReleasePixels();
  // Starts reading the pixels of a sprite read from a file on a worker, for a first use that is to come: that
  // use takes them over (waiting for the worker if it has not finished). Answers whether it started one.
  bool DecodeAhead();

  // A picture file read into ARGB8888 pixels (any thread).
  struct Decoded {
    SDL_Surface* surface = nullptr;
    std::string error;  // the log line when there is no surface
  };
  static Decoded Decode(const std::string& path);

  // Nine-slice borders in pixels, in the order left, bottom, right, top.
  void SetBorder(float left, float bottom, float right, float top);
  const float* Border() const { return border_; }
  bool HasBorder() const { return border_[0] > 0 || border_[1] > 0 || border_[2] > 0 || border_[3] > 0; }
  // The texture pixels of nine-slice piece `piece` (0..8, rows top to bottom, then columns left to right);
  // empty when the borders leave that piece out.
  SDL_Rect SliceSource(int piece) const;
  // How the pixels of a piece repeat (PieceLook in DrawContext.h), as found when the texture was made.
  const PieceLook& SliceLook(int piece) const { return looks_[piece]; }
  float PivotX() const { return pivotX_; }
  float PivotY() const { return pivotY_; }
  void SetPivot(float x, float y) { pivotX_ = x, pivotY_ = y; }

  // The texture for this renderer, made on first use (and again for a new renderer). Each call counts as a
  // use in the current frame.
  SDL_Texture* Texture(SDL_Renderer* renderer);
  // Lets go of the texture and pixels of a sprite that can have them again and that nothing has asked for
  // since `frame`; they are made again when next needed. Answers whether it let something go.
  bool ReleaseTextureIfUnusedSince(int64_t frame);
  // Bytes this sprite holds now: its texture (for the current renderer) and its decoded pixels.
  size_t TextureBytes() const;
  size_t PixelBytes() const;

 private:
  // Frees pixels decoded ahead that no use took over.
  void DropDecodeAhead() const;

  std::string name_;
  std::string file_;  // empty for a sprite made from pixels in memory
  std::function<SDL_Surface*()> make_;
  mutable std::future<Decoded> ahead_;
  mutable SDL_Surface* surface_;
  mutable bool failed_ = false;
  bool opaque_ = false;
  int width_ = 0, height_ = 0;
  float border_[4] = {0, 0, 0, 0};
  PieceLook looks_[9];
  float pivotX_ = 0.5f, pivotY_ = 0.5f;
  SDL_Texture* texture_ = nullptr;
  unsigned generation_ = 0;
  mutable int64_t lastUsedFrame_ = 0;
};

class SpriteAtlas {
 public:
  explicit SpriteAtlas(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }
  std::shared_ptr<Sprite> Find(std::string_view sprite) const;
  void Add(std::shared_ptr<Sprite> sprite);
  size_t Count() const { return sprites_.size(); }
  std::vector<std::string> Names() const;
  template <class F>
  void ForEachSprite(F&& f) const {
    for (const auto& entry : sprites_) f(*entry.second);
  }

 private:
  std::string name_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> sprites_;
};

class SpriteLibrary {
 public:
  static SpriteLibrary& Get();
  static void ResetForTests();

  // The resources folder (Resources::Root() unless set).
  void SetResourcesRoot(std::string root) { root_ = std::move(root); }
  std::string ResourcesRoot() const;

  // Loads Resources/Atlas/<name>/ once; later calls return the loaded atlas. Null (logged) when missing.
  SpriteAtlas* LoadAtlas(std::string_view name);
  // Every atlas folder under Resources/Atlas/; returns how many are loaded.
  int LoadAllAtlases();
  SpriteAtlas* FindAtlas(std::string_view name) const;
  // An atlas made in code (tests, generated pictures).
  SpriteAtlas& AddAtlas(const std::string& name);

  // Starts decoding the picture of Find(nameOrPath) on a worker (Sprite::DecodeAhead): a picture the first
  // frame shows decodes while the window opens. Answers whether it started.
  bool DecodeAhead(std::string_view nameOrPath);
  // By name across loaded atlases, by "Atlas/<Atlas>/<sprite>" (loading that atlas), or a loose picture
  // "Images/<name>.png" by the name after the last "/". Null when nothing has it; a name that would leave its
  // folder is refused and logged.
  std::shared_ptr<Sprite> Find(std::string_view nameOrPath);

  // Textures of atlas and loose pictures, and of the pictures made from them that were handed to Track, that
  // no frame drew in the last `idleFrames` frames are let go (a screen left behind, such as the title, does
  // not keep its full-screen pictures). Returns how many.
  int ReleaseIdleTextures(int64_t idleFrames);
  // Lets the idle sweep see a sprite made outside the atlases (held weakly: it goes when its owners let go).
  void Track(const std::shared_ptr<Sprite>& sprite);

  // What the pictures hold now, for the memory report.
  struct Memory {
    int textures = 0;
    size_t textureBytes = 0;
    int decoded = 0;
    size_t pixelBytes = 0;
  };
  Memory HeldMemory() const;

 private:
  std::string root_;
  std::map<std::string, std::unique_ptr<SpriteAtlas>, std::less<>> atlases_;
  std::vector<SpriteAtlas*> order_;
  std::map<std::string, std::shared_ptr<Sprite>, std::less<>> images_;
  std::map<std::string, bool, std::less<>> missingImages_;
  std::vector<std::weak_ptr<Sprite>> tracked_;
};

// Reads a PNG (or any format SDL_image knows) as a sprite; null and logged on failure.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, std::string name);
// A PNG whose pixels are read on first use (its size from the header); other files, and PNGs whose header
// cannot be read, are read at once as by LoadSpriteFile.
std::shared_ptr<Sprite> LoadSpriteFileLazily(const std::string& path, std::string name);

}  // namespace engine
