#pragma once
// Animation clips loaded on demand into the one overridable clip slot ("AnimationClip") of an animator's
// override controller, and released again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/Animator.h"

namespace engine {
class Component;
}

namespace vask::util {

class AnimationUtility {
 public:
  static constexpr std::string_view AnimationClipPath = "Animations/";

  // The shared controller of LoadClip2 and UnloadClips; null until LoadClip2 first runs.
  static std::shared_ptr<engine::AnimatorOverrideController>& AnimatorOverrideController();

  // Gives the animator a fresh override controller of its own.
  static void GetAnimatorOverrideController(engine::Animator* animator);
  // Loads "Animations/" + clipName on a routine of `sender` (dying with it); when done, the clip (or
  // nothing, when there is no such clip) goes into the animator's slot and onLoad runs.
  static void LoadClip(engine::Animator* animator, engine::Component* sender, const std::string& clipName,
                       std::function<void()> onLoad);
  // The same for the shared controller, loaded without an owner.
  static void LoadClip2(const std::string& clipName, std::function<void()> onLoad);
  // Empties the animator's slot; the clip is freed once nothing else holds it.
  static void UnloadClip(engine::Animator* animator);
  // Empties every slot of the shared controller.
  static void UnloadClips();

  static void ResetForTests();
};

}  // namespace vask::util
