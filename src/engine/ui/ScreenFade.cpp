/*
 * Runs a full-screen fade as a progress value between 0 (clear) and 1 (covered) and paints it with
 * SDL. FadeOut and FadeIn set a direction through Start, Update moves the progress and fires the
 * callback at the end, and Draw turns the progress and look_ into pixels. Draw keeps a small
 * streaming texture between calls and refills it when drawnProgress_ differs from progress_, which
 * is why a new look or a new fade sets drawnProgress_ to -1.
 */
#include "engine/ui/ScreenFade.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"

namespace engine {

namespace {

// Filled by the first Get, not at program start. ResetForTests empties it, so references taken
// from Get before that are dangling and the next Get builds a fresh fade.
std::unique_ptr<ScreenFade>& Instance() {
  static std::unique_ptr<ScreenFade> instance;
  return instance;
}

// Grid cells across the short side of the screen; enough for soft edges once stretched.
constexpr int kGridShortSide = 90;

uint8_t Byte(float x) { return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

ScreenFade& ScreenFade::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<ScreenFade>();
  return *instance;
}

void ScreenFade::ResetForTests() { Instance().reset(); }

ScreenFade::ScreenFade() = default;

ScreenFade::~ScreenFade() { ReleaseTexture(); }

void ScreenFade::LoadPresets(const std::string& folder) { SetPresets(ScreenFadePreset::LoadFolder(folder)); }

void ScreenFade::SetPresets(std::vector<ScreenFadePreset> presets) { presets_ = std::move(presets); }

int ScreenFade::PresetCount() const { return static_cast<int>(presets_.size()); }

// The pointer leads into presets_, so it is no longer valid once SetPresets or LoadPresets
// replaces the list.
const ScreenFadePreset* ScreenFade::Preset(int index) const {
  if (index < 0 || index >= PresetCount()) return nullptr;
  return &presets_[index];
}

bool ScreenFade::ApplyPreset(int index, bool takeColor) {
  const ScreenFadePreset* preset = Preset(index);
  if (!preset) {
    LogWarning(Format("screen fade: no preset {0} among {1}", index, PresetCount()));
    return false;
  }
  SetLook(*preset, takeColor);
  return true;
}

void ScreenFade::SetLook(const ScreenFadePreset& look, bool takeColor) {
  const Color keep = look_.color;
  look_ = look;
  if (!takeColor) look_.color = keep;
  // Progress is never negative, so the next grid drawing repaints even if the progress has not
  // moved.
  drawnProgress_ = -1.0f;
}

void ScreenFade::FadeOut(std::function<void()> onComplete) { Start(+1, std::move(onComplete)); }

void ScreenFade::FadeIn(std::function<void()> onComplete) { Start(-1, std::move(onComplete)); }

void ScreenFade::Start(int direction, std::function<void()> onComplete) {
  direction_ = direction;
  startProgress_ = progress_;
  elapsed_ = 0.0;
  onComplete_ = std::move(onComplete);
  drawnProgress_ = -1.0f;
}

void ScreenFade::Update(float dt) {
  if (direction_ == 0) return;
  // Progress is computed from the time elapsed, not summed per frame, so that frames adding up to the
  // duration end the fade exactly then.
  elapsed_ += std::max(0.0f, dt);
  const double duration = look_.duration;
  // The distance left, so a fade started mid-way takes that share of the duration: fading out from
  // 0.25 over 2 s needs 1.5 s, and 0.5 s into it the progress is 0.25 + 0.5 / 2 = 0.5.
  const double remaining = direction_ > 0 ? 1.0 - startProgress_ : startProgress_;
  const double needed = remaining * duration;
  // The tolerance absorbs rounding in the summed frame times, which could otherwise cost an extra
  // frame. A duration of zero or less ends here, before the division below.
  const bool done = duration <= 0.0 || elapsed_ >= needed - 1e-6 * std::max(1.0, needed);
  if (!done) {
    progress_ = static_cast<float>(std::clamp(startProgress_ + direction_ * elapsed_ / duration, 0.0, 1.0));
    return;
  }
  progress_ = direction_ > 0 ? 1.0f : 0.0f;
  // Idle before the callback runs: IsFading is false inside it, and a fade it starts is not
  // cancelled on return.
  direction_ = 0;
  // Taken out first: the callback may start the next fade with a callback of its own.
  auto callback = std::move(onComplete_);
  onComplete_ = nullptr;
  if (callback) callback();
}

void ScreenFade::ReleaseTexture() {
  if (texture_ && textureGeneration_ == RenderGeneration()) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  textureOwner_ = nullptr;
}

void ScreenFade::Draw(SDL_Renderer* renderer, const SDL_Rect& viewport) {
  if (!renderer || progress_ <= 0.0f || viewport.w <= 0 || viewport.h <= 0) return;
  const Color& c = look_.color;
  if (progress_ >= 1.0f) {
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, Byte(c.r), Byte(c.g), Byte(c.b), Byte(c.a));
    SDL_RenderFillRect(renderer, &viewport);
    return;
  }
  const float aspect = static_cast<float>(viewport.w) / static_cast<float>(viewport.h);
  const int shortSide = std::min(viewport.w, viewport.h);
  // 1920 x 1080 gives 1080 / 90 = 12 pixels a cell and a 160 x 90 grid. A short side under 90
  // pixels would give 0, hence the minimum of 1.
  const int cellPixels = std::max(1, shortSide / kGridShortSide);
  const int gw = std::max(1, viewport.w / cellPixels), gh = std::max(1, viewport.h / cellPixels);
  if (textureOwner_ != renderer || textureGeneration_ != RenderGeneration() || gw != gridW_ || gh != gridH_ ||
      !texture_) {
    ReleaseTexture();
    texture_ = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, gw, gh);
    if (!texture_) {
      LogError(Format("screen fade: no texture ({0})", SDL_GetError()));
      return;
    }
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeLinear);
    textureOwner_ = renderer;
    textureGeneration_ = RenderGeneration();
    gridW_ = gw;
    gridH_ = gh;
    pixels_.assign(static_cast<size_t>(gw) * gh, 0u);
    drawnProgress_ = -1.0f;
  }
  if (drawnProgress_ != progress_) {
    // ARGB8888 keeps alpha in the top byte; the colour is the same in every cell and only alpha
    // varies.
    const uint32_t rgb = (uint32_t{Byte(c.r)} << 16) | (uint32_t{Byte(c.g)} << 8) | Byte(c.b);
    for (int y = 0; y < gh; ++y) {
      const float v = (y + 0.5f) / gh;
      for (int x = 0; x < gw; ++x) {
        const float u = (x + 0.5f) / gw;
        const float alpha = look_.Coverage(u, v, progress_, aspect) * std::clamp(c.a, 0.0f, 1.0f);
        pixels_[static_cast<size_t>(y) * gw + x] = (uint32_t{Byte(alpha)} << 24) | rgb;
      }
    }
    // The pitch is in bytes: 160 cells make 640.
    SDL_UpdateTexture(texture_, nullptr, pixels_.data(), gw * static_cast<int>(sizeof(uint32_t)));
    drawnProgress_ = progress_;
  }
  SDL_RenderCopy(renderer, texture_, nullptr, &viewport);
}

}  // namespace engine
