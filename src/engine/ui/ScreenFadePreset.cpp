/*
 * Turns preset JSON into ScreenFadePreset values and computes how far a point of the screen is
 * covered at a given progress. LoadFolder sorts the numbered files and passes each through
 * LoadFile to Parse, which rejects only text that is not a JSON object and otherwise falls back to
 * defaults. Coverage combines the colour mode with the enabled layers: LayerCoverage gives a point
 * its place in the order of covering, from 0 to 1, and Sweep moves a soft front across that order.
 * The maths keeps no state between calls.
 */
#include "engine/ui/ScreenFadePreset.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;

float Saturate(float x) { return std::clamp(x, 0.0f, 1.0f); }

// A front that sweeps the value t (0..1) from 0 to 1 as p goes 0..1, with a soft edge of width s; every
// point is clear at p = 0 and covered at p = 1.
float Sweep(float t, float p, float s) {
  // The ends are answered exactly, whatever the softness or the rounding of t. Without this, a
  // hard edge would leave the point t = 1 clear at p = 1, since t < p fails there.
  if (p <= 0.0f) return 0.0f;
  if (p >= 1.0f) return 1.0f;
  if (s <= 0.0f) return t < p ? 1.0f : 0.0f;
  // The front travels 1 + s, not 1, so that its soft edge has passed t = 1 at the end. With s =
  // 0.1 and p = 0.5 it stands at 0.55: t = 0.45 is fully covered, t = 0.5 half covered and t =
  // 0.55 still clear.
  return Saturate((p * (1.0f + s) - t) / s);
}

// A stable pseudo-random value in [0, 1) for a cell of the dissolve.
float CellNoise(int x, int y, uint32_t seed) {
  // Unsigned arithmetic, so the products wrap in a defined way. The same cell and seed give the
  // same value at each call, which keeps a cell's turn fixed while the progress moves.
  uint32_t h = static_cast<uint32_t>(x) * 0x8da6b343u ^ static_cast<uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  // 24 bits fit a float exactly, and dividing by 2^24 keeps the largest value just below 1.
  return static_cast<float>(h & 0xffffffu) / 16777216.0f;
}

float LayerCoverage(const FadeLayer& layer, float u, float v, float p, float aspect) {
  const float s = std::max(0.0f, layer.Param("softness", 0.1f));
  switch (layer.effect) {
    case FadeEffect::Dissolve: {
      // Cells are square in screen terms: cellSize is a fraction of the screen height.
      const float cell = std::max(1e-4f, layer.Param("cellSize", 1.0f / 80.0f));
      // Scaling u by the aspect makes the cells square: at 16:9 with the default size there are
      // about 142 across and 80 down, and u = 0.5 falls in column 71 (0.5 * 1.778 * 80 = 71.1).
      const int cx = static_cast<int>(std::floor(u * aspect / cell));
      const int cy = static_cast<int>(std::floor(v / cell));
      return Sweep(CellNoise(cx, cy, static_cast<uint32_t>(layer.Param("seed", 0.0f))), p, s);
    }
    case FadeEffect::Wipe: {
      // The angle is applied in (u, v) space without the aspect, so at 45 degrees the front lies
      // parallel to a diagonal of the screen whatever its shape.
      const float angle = layer.Param("angle", 90.0f) * kPi / 180.0f;
      const float dx = std::cos(angle), dy = std::sin(angle);
      // Project onto the direction and normalise so the first corner is 0 and the last is 1.
      const float t = u * dx + v * dy;
      // The lowest and highest projection among the four corners. At 180 degrees dx is -1, so lo =
      // -1 and hi = 0, and t becomes 1 - u: the right edge is covered first.
      const float lo = std::min(0.0f, dx) + std::min(0.0f, dy);
      const float hi = std::max(0.0f, dx) + std::max(0.0f, dy);
      return Sweep(hi > lo ? (t - lo) / (hi - lo) : 0.0f, p, s);
    }
    case FadeEffect::Radial: {
      const float cx = layer.Param("centerX", 0.5f), cy = layer.Param("centerY", 0.5f);
      auto dist = [&](float x, float y) { return std::hypot((x - cx) * aspect, y - cy); };
      // The farthest corner gets distance 1, so the circle reaches the whole screen at the end
      // wherever its centre is. The small minimum keeps the division below away from zero.
      const float far = std::max({dist(0, 0), dist(1, 0), dist(0, 1), dist(1, 1), 1e-4f});
      float d = dist(u, v) / far;
      // Low values are covered first, so the cover normally grows out of the centre; inverted, it
      // closes in from the farthest corner.
      if (layer.Param("invert", 0.0f) != 0.0f) d = 1.0f - d;
      return Sweep(d, p, s);
    }
  }
  return 0.0f;
}

std::optional<FadeEffect> EffectByName(std::string_view name) {
  if (name == "dissolve") return FadeEffect::Dissolve;
  if (name == "wipe") return FadeEffect::Wipe;
  if (name == "radial") return FadeEffect::Radial;
  return std::nullopt;
}

// The direction in which the covering front travels while fading out. As v grows downward, 90
// degrees is down.
std::optional<float> DirectionAngle(std::string_view name) {
  if (name == "right") return 0.0f;
  if (name == "down") return 90.0f;
  if (name == "left") return 180.0f;
  if (name == "up") return 270.0f;
  return std::nullopt;
}

}  // namespace

// The map's transparent comparison lets find take the string_view without building a std::string,
// which matters because this runs for every grid cell.
float FadeLayer::Param(std::string_view name, float fallback) const {
  auto it = params.find(name);
  return it == params.end() ? fallback : it->second;
}

float ScreenFadePreset::Coverage(float u, float v, float p, float aspect) const {
  p = Saturate(p);
  float cover = 0.0f;
  switch (colorMode) {
    case FadeColorMode::Off: break;
    case FadeColorMode::Solid: cover = p; break;
    // Nothing up to p = 0.5, then twice as fast: p = 0.75 gives 0.5.
    case FadeColorMode::SecondHalf: cover = Saturate(2.0f * p - 1.0f); break;
  }
  bool anyLayer = false;
  for (const auto& layer : layers) {
    if (!layer.enabled) continue;
    anyLayer = true;
    // The strongest cover wins and layers do not add up: 0.3 and 0.6 give 0.6. Each effect gives 0
    // at p = 0 and 1 at p = 1, so the combination also starts clear and ends covered.
    cover = std::max(cover, LayerCoverage(layer, u, v, p, aspect));
  }
  // Without a layer and without the colour the fade would never cover: fall back to the plain colour.
  if (!anyLayer && colorMode == FadeColorMode::Off) cover = p;
  return cover;
}

std::optional<ScreenFadePreset> ScreenFadePreset::Parse(std::string_view json, std::string_view source) {
  // The last argument turns exceptions off; a syntax error comes back as a discarded value.
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError(Format("{0}: the fade preset is not a JSON object", source));
    return std::nullopt;
  }
  ScreenFadePreset preset;
  if (doc.contains("duration") && doc["duration"].is_number())
    preset.duration = std::max(0.0f, doc["duration"].get<float>());
  if (doc.contains("colorMode") && doc["colorMode"].is_string()) {
    const std::string mode = doc["colorMode"].get<std::string>();
    if (mode == "off")
      preset.colorMode = FadeColorMode::Off;
    else if (mode == "solid")
      preset.colorMode = FadeColorMode::Solid;
    else if (mode == "secondHalf")
      preset.colorMode = FadeColorMode::SecondHalf;
    else
      LogWarning(Format("{0}: unknown colorMode {1}; solid is used", source, mode));
  }
  if (doc.contains("color")) {
    const auto& c = doc["color"];
    if (c.is_array() && (c.size() == 3 || c.size() == 4) &&
        std::all_of(c.begin(), c.end(), [](const nlohmann::json& x) { return x.is_number(); })) {
      preset.color = Color{c[0].get<float>(), c[1].get<float>(), c[2].get<float>(),
                           c.size() == 4 ? c[3].get<float>() : 1.0f};
    } else {
      LogWarning(Format("{0}: color must be [r, g, b] or [r, g, b, a]; black is used", source));
    }
  }
  const auto layers = doc.contains("layers") ? doc["layers"] : nlohmann::json::array();
  for (size_t i = 0; layers.is_array() && i < layers.size(); ++i) {
    // Counts layers kept so far: entries skipped as non-objects take no slot, while disabled
    // layers do.
    if (static_cast<int>(preset.layers.size()) == kMaxLayers) {
      LogWarning(Format("{0}: more than {1} layers; the rest are ignored", source, kMaxLayers));
      break;
    }
    const auto& l = layers[i];
    if (!l.is_object()) {
      LogWarning(Format("{0}: layers[{1}] is not an object; skipped", source, i));
      continue;
    }
    FadeLayer layer;
    // Enabled unless the file holds a real boolean false; a missing value or one of another type
    // counts as true.
    layer.enabled = !l.contains("enabled") || !l["enabled"].is_boolean() || l["enabled"].get<bool>();
    // An effect by name, or by its index in the list of effects (0 dissolve, 1 wipe, 2 radial).
    std::optional<FadeEffect> effect;
    std::string effectText;
    if (l.contains("effect") && l["effect"].is_string()) {
      effectText = l["effect"].get<std::string>();
      effect = EffectByName(effectText);
    } else if (l.contains("effect") && l["effect"].is_number_integer()) {
      const int index = l["effect"].get<int>();
      effectText = std::to_string(index);
      // Checked before the cast, so that LayerCoverage never meets a value outside the enum.
      if (index >= 0 && index <= static_cast<int>(FadeEffect::Radial)) effect = static_cast<FadeEffect>(index);
    }
    if (effect) {
      layer.effect = *effect;
    } else {
      // A layer with no effect field ends up here too and keeps the default of FadeLayer.
      LogWarning(Format("{0}: layers[{1}] names the unknown effect '{2}'; dissolve is used", source, i, effectText));
    }
    if (l.contains("params") && l["params"].is_object()) {
      // The JSON library keeps object keys sorted, so "direction" comes after "angle" and wins
      // when a layer gives both.
      for (const auto& [name, value] : l["params"].items()) {
        if (value.is_number()) {
          layer.params[name] = value.get<float>();
        } else if (name == "direction" && value.is_string()) {
          if (auto angle = DirectionAngle(value.get<std::string>()))
            layer.params["angle"] = *angle;
          else
            LogWarning(Format("{0}: layers[{1}]: unknown direction {2}", source, i, value.get<std::string>()));
        } else {
          LogWarning(Format("{0}: layers[{1}]: parameter {2} is not a number; ignored", source, i, name));
        }
      }
    }
    preset.layers.push_back(std::move(layer));
  }
  return preset;
}

std::optional<ScreenFadePreset> ScreenFadePreset::LoadFile(const std::string& path) {
  auto text = detail::ReadWholeFile(path);
  if (!text) {
    LogError(Format("{0}: the fade preset cannot be read", path));
    return std::nullopt;
  }
  return Parse(*text, path);
}

std::vector<ScreenFadePreset> ScreenFadePreset::LoadFolder(const std::string& folder) {
  namespace fs = std::filesystem;
  // Sorted as numbers, so 2.json comes before 10.json; names with equal numbers, such as 1 and 01,
  // are ordered by path.
  std::vector<std::pair<long, fs::path>> files;
  std::error_code ec;
  // The error_code forms do not throw. A failure ends the loop, and files listed before it are
  // still loaded; a missing folder gives an empty list.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const fs::path& p = it->path();
    if (p.extension() != ".json") continue;
    const std::string stem = p.stem().string();
    // Digits only and at most six of them, so std::stol below can neither fail to parse nor
    // overflow.
    if (stem.empty() || !std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
        stem.size() > 6) {
      LogWarning(Format("{0}: fade presets are named by their index; {1} is ignored", folder, p.filename().string()));
      continue;
    }
    files.emplace_back(std::stol(stem), p);
  }
  if (ec) LogError(Format("{0}: the fade presets cannot be listed: {1}", folder, ec.message()));
  std::sort(files.begin(), files.end());
  std::vector<ScreenFadePreset> presets;
  for (const auto& [index, path] : files) {
    auto preset = LoadFile(path.string());
    presets.push_back(preset ? std::move(*preset) : ScreenFadePreset{});
  }
  return presets;
}

}  // namespace engine
