#pragma once
// A sprite-sequence animation clip ("Animations/<clip>.json"): frames shown at a frame rate, and events
// at times that call a named function (PlayEffectSound, OnAnimationEnd) on the object that plays it.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Resources.h"

namespace engine {

class Sprite;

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
  // The pictures of `frames`, one per frame (a picture used twice is loaded once); set by Load and
  // LoadAsync, empty for a clip only parsed.
  std::vector<std::shared_ptr<Sprite>> sprites;

  // Seconds from the first frame to the end of the last one.
  float Length() const;
  // The frame shown at `time` seconds (wrapped when looping, held on the last frame otherwise); -1 when
  // the clip has no frames.
  int FrameAt(float time) const;

  // `source` names the file in log lines. Frame paths must stay inside the resources (no "..", no
  // absolute path); a clip naming such a frame is refused.
  static std::optional<AnimationClip> Parse(std::string_view json, std::string_view source);

  // The clip resource `name` ("Animations/anim_tape_reel") with its pictures. Clips are shared: while one
  // is held, loading the same name gives it again; once nobody holds it, it is gone (that is the unload).
  // Null (logged) when the file is missing, broken, or a picture cannot be read.
  static std::shared_ptr<const AnimationClip> Load(std::string_view name);
  // The same, read and decoded on the resource worker; completes on the main thread (never in the frame
  // it was asked in). A failed load is done and not ok.
  static ResourceLoad<std::shared_ptr<const AnimationClip>> LoadAsync(std::string_view name);
  // How many loaded clips are still held by someone.
  static int LoadedCount();
};

}  // namespace engine
