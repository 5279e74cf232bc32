#pragma once
// A cell that plays the animation clip named by its row's text (the animation templates; the chat list
// itself shows animations in their popover).
#include <memory>
#include <string>
#include <string_view>

#include "chat/cells/ChatCellView.h"
#include "engine/ui/Animator.h"

namespace vask::UIExtension::ChatUIComponentExtension {

class AnimationCell : public ChatCellView, public engine::IAnimationEventReceiver {
 public:
  static constexpr std::string_view ImagePath = "Images/Animations/{0}/{0}_000";
  static constexpr std::string_view AnimationClipPath = "Animations/";

  engine::Animator* animator = nullptr;

  // Loads the clip of the row's text into the animator's clip slot and, once loaded, fires the trigger
  // named after the clip. Nothing for id 0.
  void PlayAnimation(const std::string& key);
  void PlayEffectSound(const std::string& fileName) override;
  void OnAnimationEnd() override {}

  static void DeclareFields(engine::FieldTable<AnimationCell>& table);

 protected:
  void OnDestroy() override;

 private:
  // Cleared when the cell is destroyed: a clip may arrive after that.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
