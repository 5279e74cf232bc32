#pragma once
// What an animation clip's events call on the component that plays it: the moments the clip marks for a
// sound, and its end.
#include <string>

#include "engine/ui/Animator.h"

namespace vask::ui {

class IAnimationComponent : public engine::IAnimationEventReceiver {
 public:
  virtual void PlayAnimation(std::string animationKey) = 0;
  void PlayEffectSound(const std::string& fileName) override = 0;
  void OnAnimationEnd() override = 0;
};

}  // namespace vask::ui
