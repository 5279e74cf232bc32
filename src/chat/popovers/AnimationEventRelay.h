#pragma once
// Sits on an animator's object and passes the clip's events to the animation components of `target`, for
// layouts whose animator is a child of the component that owns the animation.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/Animator.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::ui {

class AnimationEventRelay : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  engine::GameObject* target = nullptr;

  void PlayEffectSound(const std::string& name) override;
  void OnAnimationEnd() override;

  static void DeclareFields(engine::FieldTable<AnimationEventRelay>& table);
};

}  // namespace vask::ui
