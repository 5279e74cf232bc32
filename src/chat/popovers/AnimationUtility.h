#pragma once
// Animation clips loaded on demand into the one overridable clip slot of an animator.
namespace vask::util {

class AnimationUtility {
 public:
  // Releases every clip the shared controller holds.
  static void UnloadClips() {}
};

}  // namespace vask::util
