#pragma once
// An animation clip played over the chat; the story goes on when the clip ends.
#include <string>

#include "chat/popovers/IAnimationComponent.h"
#include "chat/popovers/PopoverUIComponent.h"

namespace engine {
class Animator;
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class AnimationPopoverUIComponent : public PopoverUIComponent, public IAnimationComponent {
 public:
  static constexpr const char* TriggerParameter = "PlayAnimation";

  engine::Animator* animator = nullptr;
  engine::Image* contentImage = nullptr;

  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;

  void PlayAnimation(std::string animationKey) override;
  void PlayEffectSound(const std::string& fileName) override;
  // The clip's end: the chat player moves on and the clip slot is emptied.
  void OnAnimationEnd() override;

  static void DeclareFields(engine::FieldTable<AnimationPopoverUIComponent>& table);

 private:
  void OnAnimationLoaded(const std::string& clipName);
};

}  // namespace vask::ui
