#include "chat/popovers/FocusedChatPopoverUIComponent.h"

#include "chat/ChatUIComponent.h"

namespace vask::ui {

void FocusedChatPopoverUIComponent::Initialize(ChatUIComponent* sender) {
  PopoverUIComponent::Initialize(sender);
  Owner()->SetActive(false);
}

void FocusedChatPopoverUIComponent::Activate(int /*index*/, bool snapToBottomOnInactive) {
  SnapToBottomOnInactive = snapToBottomOnInactive;
  Owner()->SetActive(true);
}

void FocusedChatPopoverUIComponent::Inactivate() {
  if (!IsShown()) return;
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  Owner()->SetActive(false);
}

}  // namespace vask::ui
