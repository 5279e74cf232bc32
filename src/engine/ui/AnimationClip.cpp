#include "engine/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/base/SafePath.h"

namespace engine {

float AnimationClip::Length() const {
  return frameRate > 0.0f ? static_cast<float>(frames.size()) / frameRate : 0.0f;
}

int AnimationClip::FrameAt(float time) const {
  if (frames.empty()) return -1;
  const int count = static_cast<int>(frames.size());
  // A hair of tolerance so that time = k / frameRate shows frame k despite rounding.
  long index = static_cast<long>(std::floor(std::max(0.0f, time) * frameRate + 1e-4f));
  if (loop) return static_cast<int>(index % count);
  return static_cast<int>(std::min<long>(index, count - 1));
}

std::optional<AnimationClip> AnimationClip::Parse(std::string_view json, std::string_view source) {
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError(Format("{0}: the animation clip is not a JSON object", source));
    return std::nullopt;
  }
  AnimationClip clip;
  if (doc.contains("name") && doc["name"].is_string()) clip.name = doc["name"].get<std::string>();
  if (doc.contains("frameRate")) {
    if (!doc["frameRate"].is_number() || doc["frameRate"].get<float>() <= 0.0f) {
      LogError(Format("{0}: frameRate must be a positive number", source));
      return std::nullopt;
    }
    clip.frameRate = doc["frameRate"].get<float>();
  }
  clip.loop = doc.contains("loop") && doc["loop"].is_boolean() && doc["loop"].get<bool>();
  if (doc.contains("frames")) {
    if (!doc["frames"].is_array()) {
      LogError(Format("{0}: frames must be a list of picture paths", source));
      return std::nullopt;
    }
    for (size_t i = 0; i < doc["frames"].size(); ++i) {
      const auto& f = doc["frames"][i];
      if (!f.is_string() || !IsConfinedName(f.get<std::string>())) {
        LogError(Format("{0}: frames[{1}] is not a path inside the resources", source, i));
        return std::nullopt;
      }
      clip.frames.push_back(f.get<std::string>());
    }
  }
  if (doc.contains("events") && doc["events"].is_array()) {
    for (size_t i = 0; i < doc["events"].size(); ++i) {
      const auto& e = doc["events"][i];
      if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("function") ||
          !e["function"].is_string()) {
        LogWarning(Format("{0}: events[{1}] needs a time and a function; skipped", source, i));
        continue;
      }
      AnimationEvent event;
      event.time = std::max(0.0f, e["time"].get<float>());
      event.function = e["function"].get<std::string>();
      if (e.contains("string") && e["string"].is_string()) event.stringParameter = e["string"].get<std::string>();
      clip.events.push_back(std::move(event));
    }
  }
  std::stable_sort(clip.events.begin(), clip.events.end(),
                   [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
  return clip;
}

}  // namespace engine
