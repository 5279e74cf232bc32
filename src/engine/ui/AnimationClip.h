#pragma once
// A sprite-sequence animation clip ("Animations/<clip>.json"): frames shown at a frame rate, and events
// at times that call a named function (PlayEffectSound, OnAnimationEnd) on the object that plays it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

struct AnimationEvent {
  float time = 0.0f;
  std::string function;
  std::string stringParameter;
};

struct AnimationClip {
  std::string name;
  float frameRate = 12.0f;
  bool loop = false;
  std::vector<std::string> frames;    // resource paths of the frame pictures, in order
  std::vector<AnimationEvent> events;  // sorted by time

  // Seconds from the first frame to the end of the last one.
  float Length() const;
  // The frame shown at `time` seconds (wrapped when looping, held on the last frame otherwise); -1 when
  // the clip has no frames.
  int FrameAt(float time) const;

  // `source` names the file in log lines. Frame paths must stay inside the resources (no "..", no
  // absolute path); a clip naming such a frame is refused.
  static std::optional<AnimationClip> Parse(std::string_view json, std::string_view source);
};

}  // namespace engine
