#pragma once
// A story picture shown over the whole chat.
#include "chat/popovers/PopoverUIComponent.h"

namespace vask::ui {

class ImagePopoverUIComponent : public PopoverUIComponent {
 public:
  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;
};

}  // namespace vask::ui
