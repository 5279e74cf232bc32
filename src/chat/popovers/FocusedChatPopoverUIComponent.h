#pragma once
// A message shown large, with the speaker's portrait, over the bottom of the chat.
#include "chat/popovers/PopoverUIComponent.h"

namespace vask::ui {

class FocusedChatPopoverUIComponent : public PopoverUIComponent {
 public:
  // Layout values: the portrait's fixed height and the padding around the popover's content. While the
  // popover shows, the chat list keeps this much room free at its bottom.
  float imageFixedHeight = 0;
  float contentPadding = 0;

  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;
};

}  // namespace vask::ui
