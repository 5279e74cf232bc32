/*
 * Finds pictures by name, decodes them when they are first needed and gives their memory back when
 * they lie idle. A sprite starts from a ready surface, a file or a maker function; Texture()
 * obtains the pixels through Surface(), uploads them and then drops them if they can be had again.
 * Textures are tied to a render generation, so one made for an earlier renderer is neither used
 * nor destroyed. The library looks sprites up in its atlases first and then among single images,
 * and its idle sweep goes over both as well as over sprites it merely tracks.
 */
#include "engine/ui/SpriteAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <filesystem>
#include <system_error>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawContext.h"
#include "engine/base/LimitedRead.h"

namespace engine {

namespace fs = std::filesystem;

// Takes over the surface: the destructor frees it.
Sprite::Sprite(std::string name, SDL_Surface* surface) : name_(std::move(name)), surface_(surface) {
  if (surface_) {
    width_ = surface_->w;
    height_ = surface_->h;
  }
}

// Does not touch the file. The size is the caller's word for it, and the pixels are read when
// Surface() first needs them.
Sprite::Sprite(std::string name, std::string file, int width, int height, bool opaque)
    : name_(std::move(name)), file_(std::move(file)), surface_(nullptr), opaque_(opaque), width_(width), height_(height) {}

// The maker may run again after the pixels were released, so it must return a new surface each
// time; the sprite frees what it gets.
Sprite::Sprite(std::string name, std::function<SDL_Surface*()> make, int width, int height)
    : name_(std::move(name)), make_(std::move(make)), surface_(nullptr), width_(width), height_(height) {}

// Returns the error as text instead of logging it, and uses no sprite's state, so DecodeAhead can
// run it on a worker thread. The caller owns the returned surface.
Sprite::Decoded Sprite::Decode(const std::string& path) {
  if (std::string why = CheckLimitedFile(path, kMaxResourceBytes); !why.empty()) return {nullptr, "Sprites: cannot read " + why};
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return {nullptr, Format("Sprites: cannot read {0}: {1}", path, IMG_GetError())};
  SDL_Surface* surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!surface) return {nullptr, Format("Sprites: cannot convert {0}: {1}", path, SDL_GetError())};
  return {surface, {}};
}

namespace {
SDL_Surface* DecodePicture(const std::string& path) {
  Sprite::Decoded decoded = Sprite::Decode(path);
  if (!decoded.surface) LogError(decoded.error);
  return decoded.surface;
}

// Reads a big-endian number: bytes 0, 0, 1, 0 give 256. The casts come before the shifts because a
// byte of 128 or more shifted by 24 would not fit an int.
uint32_t Be32(const unsigned char* at) {
  return (uint32_t(at[0]) << 24) | (uint32_t(at[1]) << 16) | (uint32_t(at[2]) << 8) | at[3];
}

// Width and height from a PNG's IHDR chunk, without decoding the picture; opaque when its colour type has no
// alpha and no tRNS chunk comes before the pixels (unknown, say past a few dozen chunks: not opaque).
bool ReadPngHeader(const std::string& path, int& width, int& height, bool& opaque) {
  if (!CheckLimitedFile(path, kMaxResourceBytes).empty()) return false;
  std::ifstream in(path, std::ios::binary);
  // Just enough to reach the colour type: 8 bytes of signature, 4 of length, 4 of type, 4 each of
  // width and height, 1 of bit depth and 1 of colour type.
  unsigned char head[26];
  if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (!std::equal(kSignature, kSignature + 8, head) || std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
    return false;
  const uint32_t w = Be32(head + 16), h = Be32(head + 20);
  // A refused header makes LoadSpriteFileLazily fall back to a full decode.
  if (w == 0 || h == 0 || w > 16384 || h > 16384) return false;
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  const unsigned colourType = head[25];  // 0 grey, 2 RGB, 3 palette; 4 and 6 carry alpha
  opaque = false;
  // The size is already known, so from here on the answer is true; only the opacity stays
  // unclaimed.
  if (colourType != 0 && colourType != 2 && colourType != 3) return true;
  // Start of the chunk after IHDR: signature, length and type, data, checksum. With the usual 13
  // data bytes that is 8 + 8 + 13 + 4 = 33.
  std::streamoff next = 8 + 8 + Be32(head + 8) + 4;
  for (int chunk = 0; chunk < 64; ++chunk) {
    unsigned char frame[8];
    if (!in.seekg(next) || !in.read(reinterpret_cast<char*>(frame), sizeof frame)) return true;
    const std::string_view type(reinterpret_cast<char*>(frame + 4), 4);
    if (type == "tRNS") return true;
    // In a PNG, tRNS has to come before the pixel data, so reaching IDAT first settles it.
    if (type == "IDAT") {
      opaque = true;
      return true;
    }
    // Skips length and type, data and checksum: a chunk at 33 with 9 data bytes leads to 54.
    next += 8 + static_cast<std::streamoff>(Be32(frame)) + 4;
  }
  return true;
}
}  // namespace

// Returns the pixels, obtaining them first if necessary. The sprite keeps ownership, and a later
// release frees them, so callers should ask again rather than hold on to the pointer. A failure is
// remembered in failed_, so a bad picture is tried and logged once, not on every call.
SDL_Surface* Sprite::Surface() const {
  lastUsedFrame_ = Time::FrameCount();
  if (!surface_ && CanRemake() && !failed_) {
    if (make_) {
      surface_ = make_();
      if (!surface_) LogError(Format("Sprites: cannot make {0}", name_));
    } else if (ahead_.valid()) {
      // Waits if the worker is still decoding. Its error is logged here, on the calling thread.
      Decoded decoded = ahead_.get();
      surface_ = decoded.surface;
      if (!surface_) LogError(decoded.error);
    } else {
      surface_ = DecodePicture(file_);
    }
    if (!surface_) {
      failed_ = true;
    } else if (surface_->w != width_ || surface_->h != height_) {
      // Only a warning: width_ and height_ keep the declared size, and SliceSource goes on using
      // it.
      LogWarning(Format("Sprites: {0} is {1}x{2}, its header said {3}x{4}", make_ ? name_ : file_, surface_->w,
                        surface_->h, width_, height_));
    }
  }
  return surface_;
}

// Refuses when the pixels could not be had again, since this surface may be their only copy.
bool Sprite::ReleasePixels() {
  if (!surface_ || !CanRemake()) return false;
  SDL_FreeSurface(surface_);
  surface_ = nullptr;
  return true;
}

// Starts decoding on a worker so that a later Surface() finds the picture ready or waits only for
// the rest. False also covers sprites that need no decode, such as one whose texture is still
// current.
bool Sprite::DecodeAhead() {
  if (file_.empty() || surface_ || ahead_.valid() || failed_ || (texture_ && generation_ == RenderGeneration()))
    return false;
  // Set up here, on the main thread, so that the worker's load finds the PNG reader ready.
  if ((IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG) == 0) return false;
  try {
    // The lambda copies the path and never touches the sprite. If no thread can be started,
    // std::async throws and Surface() will decode in the usual way later.
    ahead_ = std::async(std::launch::async, [file = file_] {
      Decoded decoded = Decode(file);
      SDL_TLSCleanup();  // SDL's per-thread error text, which only SDL's own threads give back
      return decoded;
    });
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

// Takes the result out of ahead_, waiting for the worker if it is still busy, and frees the
// surface, which nothing else owns yet.
void Sprite::DropDecodeAhead() const {
  if (!ahead_.valid()) return;
  if (SDL_Surface* unused = ahead_.get().surface) SDL_FreeSurface(unused);
}

Sprite::~Sprite() {
  // A texture of an earlier renderer went with that renderer.
  if (texture_ && generation_ == RenderGeneration()) SDL_DestroyTexture(texture_);
  if (surface_) SDL_FreeSurface(surface_);
  DropDecodeAhead();
}

// Mind the order: left, bottom, right, top. Negative widths become 0.
void Sprite::SetBorder(float left, float bottom, float right, float top) {
  border_[0] = std::max(0.0f, left);
  border_[1] = std::max(0.0f, bottom);
  border_[2] = std::max(0.0f, right);
  border_[3] = std::max(0.0f, top);
  for (PieceLook& look : looks_) look = PieceLook{};  // the pixels may be gone: no longer known
}

// Pieces are numbered 0 to 8 row by row from the top left. For a 100x60 picture with borders left
// 10, bottom 5, right 20 and top 15, piece 5 is row 1, column 2: x 80, y 15, 20 wide, 40 high.
// Borders that meet or overlap leave no middle, which gives an empty rect.
SDL_Rect Sprite::SliceSource(int piece) const {
  const float sl = border_[0], sb = border_[1], sr = border_[2], st = border_[3];
  const float sw = static_cast<float>(width_), sh = static_cast<float>(height_);
  const float xs[4] = {0, sl, sw - sr, sw}, ys[4] = {0, st, sh - sb, sh};
  const int row = piece / 3, col = piece % 3;
  SDL_Rect r{static_cast<int>(std::lround(xs[col])), static_cast<int>(std::lround(ys[row])),
             static_cast<int>(std::lround(xs[col + 1] - xs[col])), static_cast<int>(std::lround(ys[row + 1] - ys[row]))};
  if (r.w <= 0 || r.h <= 0) return {0, 0, 0, 0};
  return r;
}

// Returns the texture for the current renderer, making it if there is none or if it belongs to an
// earlier generation. The old pointer is then simply overwritten, as SDL destroys textures along
// with their renderer. A failed upload is not remembered, so the next call tries again.
SDL_Texture* Sprite::Texture(SDL_Renderer* renderer) {
  if (!renderer) return nullptr;
  lastUsedFrame_ = Time::FrameCount();
  if (texture_ && generation_ == RenderGeneration()) return texture_;
  SDL_Surface* pixels = Surface();
  if (!pixels) return nullptr;
  texture_ = SDL_CreateTextureFromSurface(renderer, pixels);
  generation_ = RenderGeneration();
  NoteTextureMade(texture_);
  if (!texture_) {
    LogError(Format("Sprite {0}: cannot make a texture: {1}", name_, SDL_GetError()));
    return nullptr;
  }
  SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  if (HasBorder())
    for (int piece = 0; piece < 9; ++piece) looks_[piece] = LookOf(pixels, SliceSource(piece));
  // The texture holds the pixels now; they are read or made again if they are asked for.
  ReleasePixels();
  return texture_;
}

// Frees texture, pixels and any decode ahead if neither Surface() nor Texture() was called at or
// after the given frame. True means something was given back. Texture pointers obtained earlier
// are dead afterwards, so fetch them anew for each use.
bool Sprite::ReleaseTextureIfUnusedSince(int64_t frame) {
  if (!CanRemake() || (!texture_ && !surface_ && !ahead_.valid()) || lastUsedFrame_ >= frame) return false;
  DropDecodeAhead();
  if (texture_ && generation_ == RenderGeneration()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  if (surface_) {
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
  }
  return true;
}

std::shared_ptr<Sprite> SpriteAtlas::Find(std::string_view sprite) const {
  auto it = sprites_.find(sprite);
  return it == sprites_.end() ? nullptr : it->second;
}

// The sprite must not be null. One of the same name is replaced, though whoever shares the old one
// keeps it alive.
void SpriteAtlas::Add(std::shared_ptr<Sprite> sprite) {
  std::string name = sprite->Name();
  sprites_[name] = std::move(sprite);
}

std::vector<std::string> SpriteAtlas::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, sprite] : sprites_) names.push_back(name);
  return names;
}

// Decodes at once. The sprite receives the pixels but not the path, so it cannot read the file
// again or decode ahead.
std::shared_ptr<Sprite> LoadSpriteFile(const std::string& path, std::string name) {
  SDL_Surface* surface = DecodePicture(path);
  if (!surface) return nullptr;
  return std::make_shared<Sprite>(std::move(name), surface);
}

// Reads only the header when it can, so damage further on in the file shows up at first use, not
// here.
std::shared_ptr<Sprite> LoadSpriteFileLazily(const std::string& path, std::string name) {
  int width = 0, height = 0;
  bool opaque = false;
  if (!ReadPngHeader(path, width, height, opaque)) return LoadSpriteFile(path, std::move(name));
  return std::make_shared<Sprite>(std::move(name), path, width, height, opaque);
}

namespace {
// Held by pointer so that ResetForTests can destroy the library and the next Get() builds a fresh
// one; references from before the reset are then invalid.
std::unique_ptr<SpriteLibrary>& Instance() {
  static std::unique_ptr<SpriteLibrary> instance;
  return instance;
}

// Applies borders and pivots to sprites already in the atlas, so it must run after the pictures
// were added.
void ReadAtlasJson(const fs::path& file, SpriteAtlas& atlas) {
  auto text = detail::ReadWholeFile(file.string());
  if (!text) return;
  // With exceptions turned off, a syntax error yields a discarded value, which the next check
  // catches.
  nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError(Format("Sprites: {0} is not a JSON object", file.string()));
    return;
  }
  auto sprites = doc.find("sprites");
  if (sprites == doc.end() || !sprites->is_object()) return;
  for (auto& [name, entry] : sprites->items()) {
    auto sprite = atlas.Find(name);
    if (!sprite) {
      LogWarning(Format("Sprites: {0} describes \"{1}\", which the atlas has no picture for", file.string(), name));
      continue;
    }
    auto border = entry.find("border");
    if (border != entry.end() && border->is_array() && border->size() == 4 &&
        std::all_of(border->begin(), border->end(), [](const auto& v) { return v.is_number(); })) {
      sprite->SetBorder((*border)[0].get<float>(), (*border)[1].get<float>(), (*border)[2].get<float>(),
                        (*border)[3].get<float>());
    } else if (border != entry.end()) {
      LogError(Format("Sprites: {0}: \"{1}\".border must be four numbers", file.string(), name));
    }
    auto pivot = entry.find("pivot");
    if (pivot != entry.end() && pivot->is_array() && pivot->size() == 2 && (*pivot)[0].is_number() &&
        (*pivot)[1].is_number())
      sprite->SetPivot((*pivot)[0].get<float>(), (*pivot)[1].get<float>());
  }
}
}  // namespace

SpriteLibrary& SpriteLibrary::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<SpriteLibrary>();
  return *instance;
}

void SpriteLibrary::ResetForTests() { Instance().reset(); }

std::string SpriteLibrary::ResourcesRoot() const { return root_.empty() ? Resources::Root() : root_; }

// Looks only among loaded atlases; LoadAtlas is the one that goes to disk.
SpriteAtlas* SpriteLibrary::FindAtlas(std::string_view name) const {
  auto it = atlases_.find(name);
  return it == atlases_.end() ? nullptr : it->second.get();
}

// Returns the existing atlas if the name is taken. atlases_ owns the atlas, while order_ keeps a
// plain pointer to record the sequence in which Find searches.
SpriteAtlas& SpriteLibrary::AddAtlas(const std::string& name) {
  auto it = atlases_.find(name);
  if (it != atlases_.end()) return *it->second;
  auto atlas = std::make_unique<SpriteAtlas>(name);
  SpriteAtlas* raw = atlas.get();
  atlases_.emplace(name, std::move(atlas));
  order_.push_back(raw);
  return *raw;
}

SpriteAtlas* SpriteLibrary::LoadAtlas(std::string_view name) {
  if (SpriteAtlas* loaded = FindAtlas(name)) return loaded;
  auto folder = JoinConfined(ResourcesRoot() + "/Atlas", name, "Sprites");
  if (!folder) return nullptr;
  std::error_code ec;
  if (!fs::is_directory(*folder, ec)) {
    LogError(Format("Sprites: no atlas folder {0}", *folder));
    return nullptr;
  }
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(*folder, ec))
    if (entry.is_regular_file() && entry.path().extension() == ".png") files.push_back(entry.path());
  // Directory iteration has no set order; sorting makes loading and its messages come out the same
  // everywhere.
  std::sort(files.begin(), files.end());
  SpriteAtlas& atlas = AddAtlas(std::string(name));
  // A picture that fails to load is left out and the rest of the atlas still loads.
  for (const auto& file : files)
    if (auto sprite = LoadSpriteFileLazily(file.string(), file.stem().string())) atlas.Add(std::move(sprite));
  ReadAtlasJson(fs::path(*folder) / "atlas.json", atlas);
  return &atlas;
}

int SpriteLibrary::LoadAllAtlases() {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(ResourcesRoot() + "/Atlas", ec))
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  // This order becomes the search order, so when two atlases share a sprite name, the winner does
  // not depend on the file system.
  std::sort(names.begin(), names.end());
  int count = 0;
  for (const auto& name : names)
    if (LoadAtlas(name)) ++count;
  return count;
}

bool SpriteLibrary::DecodeAhead(std::string_view nameOrPath) {
  std::shared_ptr<Sprite> sprite = Find(nameOrPath);
  return sprite && sprite->DecodeAhead();
}

// "Atlas/ui/ok.png" loads atlas "ui" if necessary and looks for "ok" there and nowhere else. Any
// other path is cut down to its bare file name, so "a/b/star.png" becomes "star"; that is sought
// in the atlases loaded so far, then as a single picture under Images.
std::shared_ptr<Sprite> SpriteLibrary::Find(std::string_view nameOrPath) {
  if (nameOrPath.empty()) return nullptr;
  constexpr std::string_view kAtlasPrefix = "Atlas/";
  if (nameOrPath.substr(0, kAtlasPrefix.size()) == kAtlasPrefix) {
    std::string_view rest = nameOrPath.substr(kAtlasPrefix.size());
    auto slash = rest.find('/');
    if (slash != std::string_view::npos) {
      std::string_view sprite = rest.substr(slash + 1);
      if (sprite.size() > 4 && sprite.substr(sprite.size() - 4) == ".png") sprite.remove_suffix(4);
      if (SpriteAtlas* atlas = LoadAtlas(rest.substr(0, slash))) return atlas->Find(sprite);
      return nullptr;
    }
  }
  std::string_view name = nameOrPath;
  if (auto slash = name.rfind('/'); slash != std::string_view::npos) name = name.substr(slash + 1);
  if (name.size() > 4 && name.substr(name.size() - 4) == ".png") name.remove_suffix(4);
  for (SpriteAtlas* atlas : order_)
    if (auto sprite = atlas->Find(name)) return sprite;

  if (auto it = images_.find(name); it != images_.end()) return it->second;
  // Misses are remembered to spare the disk, so a file added later is not noticed. An atlas loaded
  // later still is, as atlases are searched first.
  if (missingImages_.count(name)) return nullptr;
  auto path = JoinConfined(ResourcesRoot() + "/Images", std::string(name) + ".png", "Sprites");
  std::error_code ec;
  if (path && fs::is_regular_file(*path, ec)) {
    if (auto sprite = LoadSpriteFileLazily(*path, std::string(name))) {
      images_.emplace(std::string(name), sprite);
      return sprite;
    }
  }
  missingImages_.emplace(std::string(name), true);
  return nullptr;
}

// At frame 1000 with idleFrames 300 the limit is 700: a sprite last used at 699 is released, one
// used at 700 stays. A sprite met twice counts once, since the second visit finds nothing left to
// free.
int SpriteLibrary::ReleaseIdleTextures(int64_t idleFrames) {
  const int64_t since = Time::FrameCount() - idleFrames;
  if (since <= 0) return 0;
  int released = 0;
  for (SpriteAtlas* atlas : order_)
    atlas->ForEachSprite([&](Sprite& sprite) { released += sprite.ReleaseTextureIfUnusedSince(since); });
  for (const auto& entry : images_) released += entry.second->ReleaseTextureIfUnusedSince(since);
  std::erase_if(tracked_, [](const std::weak_ptr<Sprite>& sprite) { return sprite.expired(); });
  for (const auto& entry : tracked_)
    if (auto sprite = entry.lock()) released += sprite->ReleaseTextureIfUnusedSince(since);
  return released;
}

// Reckons four bytes a pixel, so 256x128 gives 131072. A texture from an earlier renderer counts
// as 0.
size_t Sprite::TextureBytes() const {
  return texture_ && generation_ == RenderGeneration() ? static_cast<size_t>(width_) * height_ * 4 : 0;
}

size_t Sprite::PixelBytes() const {
  // Uses the pitch, not the width, because rows may be padded.
  return surface_ ? static_cast<size_t>(surface_->pitch) * surface_->h : 0;
}

SpriteLibrary::Memory SpriteLibrary::HeldMemory() const {
  Memory m;
  auto count = [&m](const Sprite& sprite) {
    if (size_t t = sprite.TextureBytes()) ++m.textures, m.textureBytes += t;
    if (size_t p = sprite.PixelBytes()) ++m.decoded, m.pixelBytes += p;
  };
  for (SpriteAtlas* atlas : order_) atlas->ForEachSprite(count);
  for (const auto& entry : images_) count(*entry.second);
  for (const auto& entry : tracked_)
    if (auto sprite = entry.lock()) count(*sprite);
  return m;
}

// Held weakly, so tracking never keeps a sprite alive. Track a sprite once, and not one from an
// atlas or images_, because HeldMemory adds up every entry it meets.
void SpriteLibrary::Track(const std::shared_ptr<Sprite>& sprite) {
  if (sprite) tracked_.push_back(sprite);
}

}  // namespace engine
