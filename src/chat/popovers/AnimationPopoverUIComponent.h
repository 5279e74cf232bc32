#pragma once
// An animation clip played over the chat; the story goes on when the clip ends.
#include "chat/popovers/PopoverUIComponent.h"
#include "engine/scene/Routine.h"

namespace vask::ui {

class AnimationPopoverUIComponent : public PopoverUIComponent {
 public:
  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;
  // The clip's end: the chat player moves on.
  void OnAnimationEnd();

 private:
  engine::Routine PlayToEnd();
};

}  // namespace vask::ui
