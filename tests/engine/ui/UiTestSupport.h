#pragma once
// Shared helpers of the UI tests: a headless window, pixel reads and tiny sprites made in code.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Font.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"

namespace engine::test {

struct Rgba {
  int r, g, b, a;
};

inline Rgba PixelAt(SDL_Surface* s, int x, int y) {
  uint32_t v = static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x];
  uint8_t r, g, b, a;
  SDL_GetRGBA(v, s->format, &r, &g, &b, &a);
  return {r, g, b, a};
}

inline bool Near(Rgba p, int r, int g, int b, int tolerance = 3) {
  return std::abs(p.r - r) <= tolerance && std::abs(p.g - g) <= tolerance && std::abs(p.b - b) <= tolerance;
}

// A surface of w × h filled by fn(x, y) -> 0xRRGGBBAA.
template <class Fn>
SDL_Surface* MakeSurface(int w, int h, Fn fn) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      uint32_t c = fn(x, y);
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
          SDL_MapRGBA(s->format, c >> 24, (c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF);
    }
  return s;
}

// A unique empty folder under the build tree, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name) {
    path_ = std::filesystem::path(TL_BUILD_DIR) / "test-tmp" / (name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string Path() const { return path_.string(); }
  std::string Write(const std::string& rel, const std::string& text) const {
    auto p = path_ / rel;
    std::filesystem::create_directories(p.parent_path());
    FILE* f = std::fopen(p.string().c_str(), "wb");
    std::fwrite(text.data(), 1, text.size(), f);
    std::fclose(f);
    return p.string();
  }

 private:
  std::filesystem::path path_;
};

// A headless window at canvas scale 1 (1080 × 1920 unless told), a fresh scene, fonts and sprites.
class UiFixture {
 public:
  explicit UiFixture(int width = 1080, int height = 1920) {
    Scene::ResetForTests();
    FontLibrary::ResetForTests();
    SpriteLibrary::ResetForTests();
    FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
    WindowOptions options;
    options.headless = true;
    options.width = width;
    options.height = height;
    window.Open(options);
  }
  ~UiFixture() {
    Scene::ResetForTests();
    SpriteLibrary::ResetForTests();
    FontLibrary::ResetForTests();
    window.Close();
  }

  // Draws the scene and returns the picture (freed by the holder).
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Frame() {
    renderer.DrawFrame(window);
    return {window.ReadPixels(), SDL_FreeSurface};
  }

  Window window;
  UIRenderer renderer;
};

}  // namespace engine::test
