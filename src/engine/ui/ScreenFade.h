#pragma once
// The single full-screen fade: covers the picture with a colour through up to three effect layers, out
// (clear → covered) or in (covered → clear), and runs a completion callback when done. The renderer draws
// it above everything else.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/ScreenFadePreset.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Rect;

namespace engine {

class ScreenFade {
 public:
  static ScreenFade& Get();
  static void ResetForTests();

  ScreenFade();
  ~ScreenFade();
  ScreenFade(const ScreenFade&) = delete;
  ScreenFade& operator=(const ScreenFade&) = delete;

  // The presets found in a folder ("Transition Data/"), in index order.
  void LoadPresets(const std::string& folder);
  void SetPresets(std::vector<ScreenFadePreset> presets);
  int PresetCount() const;
  const ScreenFadePreset* Preset(int index) const;

  // Takes the layers, colour mode and duration of a preset; its colour only when `takeColor` (a fade-in
  // keeps the colour the screen was faded out to). Returns false, changing nothing, for an index that no
  // preset has.
  bool ApplyPreset(int index, bool takeColor);
  void SetLook(const ScreenFadePreset& look, bool takeColor);
  const ScreenFadePreset& Look() const { return look_; }

  // Overrides the duration of the look for the following fades.
  void SetDuration(float seconds) { look_.duration = seconds; }
  float Duration() const { return look_.duration; }

  // Starts a fade from the current progress (a fade started mid-way goes on from where the screen is).
  // A fade that replaces a running one drops the old callback unrun. A zero duration completes at the
  // next Update.
  void FadeOut(std::function<void()> onComplete = {});
  void FadeIn(std::function<void()> onComplete = {});

  // Advances the running fade by unscaled seconds; the callback runs after the progress reaches its end
  // (and may start the next fade).
  void Update(float dt);

  bool IsFading() const { return direction_ != 0; }
  // 0 clear … 1 fully covered.
  float Progress() const { return progress_; }
  // Whether Draw would draw anything.
  bool Covers() const { return progress_ > 0.0f; }

  // Draws the cover over `viewport` (the canvas area in window pixels). Nothing is drawn when clear; a
  // fully covered screen is one filled rectangle.
  void Draw(SDL_Renderer* renderer, const SDL_Rect& viewport);

 private:
  void Start(int direction, std::function<void()> onComplete);
  void ReleaseTexture();

  std::vector<ScreenFadePreset> presets_;
  ScreenFadePreset look_;
  float progress_ = 0.0f;
  int direction_ = 0;  // +1 out, -1 in, 0 idle
  float startProgress_ = 0.0f;
  double elapsed_ = 0.0;
  std::function<void()> onComplete_;

  // The coverage is drawn as a small grid texture stretched over the screen. It goes with its renderer: a
  // texture made before the window's renderer was replaced is neither drawn nor destroyed again.
  SDL_Renderer* textureOwner_ = nullptr;
  unsigned textureGeneration_ = 0;
  SDL_Texture* texture_ = nullptr;
  int gridW_ = 0, gridH_ = 0;
  std::vector<uint32_t> pixels_;
  float drawnProgress_ = -1.0f;
};

}  // namespace engine
