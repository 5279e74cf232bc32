#pragma once
// One designer-made look of the screen fade ("Transition Data/<index>.json") and the coverage maths of its
// effect layers, kept apart from drawing so that it can be tested point by point.
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"

namespace engine {

// How the fade colour itself enters, beside the effect layers.
enum class FadeColorMode {
  Off,         // only the effect layers cover the picture
  Solid,       // the colour blends in over the whole fade
  SecondHalf,  // the colour blends in over the second half
};

// In the order of their indices in preset files that name an effect by number.
enum class FadeEffect { Dissolve, Wipe, Radial };

struct FadeLayer {
  bool enabled = true;
  FadeEffect effect = FadeEffect::Dissolve;
  // Numeric parameters by name: softness (all), cellSize and seed (dissolve), angle in degrees (wipe;
  // 90 = from the top down; "direction": "up|down|left|right" in the file sets it), centerX / centerY in
  // 0..1 and invert (radial).
  std::map<std::string, float, std::less<>> params;

  float Param(std::string_view name, float fallback) const;
};

struct ScreenFadePreset {
  static constexpr int kMaxLayers = 3;

  float duration = 0.5f;
  FadeColorMode colorMode = FadeColorMode::Solid;
  Color color{0, 0, 0, 1};
  std::vector<FadeLayer> layers;  // at most kMaxLayers

  // Coverage in 0..1 of the point (u, v) of the screen (0..1, v down) at fade progress p (0 clear, 1 fully
  // covered); `aspect` is width / height so that circles stay round.
  float Coverage(float u, float v, float p, float aspect) const;

  static std::optional<ScreenFadePreset> Parse(std::string_view json, std::string_view source);
  static std::optional<ScreenFadePreset> LoadFile(const std::string& path);
  // Every preset of a folder, in the order of their numeric file names (0.json, 1.json, … 10.json).
  // A file that does not parse is logged and holds its place with a plain black fade, so the ids of the
  // presets after it do not shift.
  static std::vector<ScreenFadePreset> LoadFolder(const std::string& folder);
};

}  // namespace engine
