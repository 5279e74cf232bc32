#include "chat/cells/RoundedSprite.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/ui/SpriteAtlas.h"

namespace vask::UIExtension::ChatUIComponentExtension {

namespace {

// How much of pixel (x, y) lies inside a w × h rect with corners of radius r.
float Coverage(int x, int y, int w, int h, float r) {
  const float px = static_cast<float>(x) + 0.5f, py = static_cast<float>(y) + 0.5f;
  const float cx = std::clamp(px, r, static_cast<float>(w) - r);
  const float cy = std::clamp(py, r, static_cast<float>(h) - r);
  const float dx = px - cx, dy = py - cy;
  if (dx == 0.0f && dy == 0.0f) return 1.0f;
  return std::clamp(r - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.0f, 1.0f);
}

SDL_Surface* RoundedPixels(engine::Sprite& source, float radius) {
  // Pixels decoded only to be copied go again at once.
  const bool decoded = source.IsDecoded();
  SDL_Surface* pixels = source.Surface();
  if (!pixels) return nullptr;
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!decoded) source.ReleasePixels();
  if (!copy) return nullptr;
  const int w = copy->w, h = copy->h;
  const float r = std::min(radius, 0.5f * static_cast<float>(std::min(w, h)));
  SDL_LockSurface(copy);
  for (int y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < w; ++x) {
      const float c = Coverage(x, y, w, h, r);
      if (c >= 1.0f) continue;
      const uint32_t alpha = static_cast<uint32_t>(std::lround(static_cast<float>(row[x] >> 24) * c));
      row[x] = (row[x] & 0x00FFFFFFu) | (alpha << 24);
    }
  }
  SDL_UnlockSurface(copy);
  SDL_SetSurfaceBlendMode(copy, SDL_BLENDMODE_BLEND);
  return copy;
}

}  // namespace

std::shared_ptr<engine::Sprite> RoundedSprite(const std::shared_ptr<engine::Sprite>& source, float radius) {
  if (!source || !(radius > 0.0f)) return source;
  if (!source->CanRemake() && !source->Surface()) return source;
  // Keyed by what the picture is; a copy of an earlier picture of that name is made anew.
  using Key = std::tuple<std::string, int, int, int>;
  struct Made {
    std::shared_ptr<engine::Sprite> source, rounded;
  };
  static std::map<Key, Made> made;
  const Key key{source->Name(), source->Width(), source->Height(), static_cast<int>(std::lround(radius * 4.0f))};
  auto found = made.find(key);
  if (found != made.end() && found->second.source == source) return found->second.rounded;
  // Made when first drawn and made again after the idle sweep let it go, as the picture it copies is.
  auto rounded = std::make_shared<engine::Sprite>(
      source->Name(), [source, radius] { return RoundedPixels(*source, radius); }, source->Width(),
      source->Height());
  rounded->SetPivot(source->PivotX(), source->PivotY());
  engine::SpriteLibrary::Get().Track(rounded);
  made[key] = Made{source, rounded};
  return rounded;
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
