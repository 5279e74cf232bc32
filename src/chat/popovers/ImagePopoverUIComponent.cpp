#include "chat/popovers/ImagePopoverUIComponent.h"

#include "chat/ChatUIComponent.h"

namespace vask::ui {

void ImagePopoverUIComponent::Initialize(ChatUIComponent* sender) {
  _chatUIComponent = sender;
  Owner()->SetActive(false);
}

void ImagePopoverUIComponent::Activate(int /*index*/, bool snapToBottomOnInactive) {
  SnapToBottomOnInactive = snapToBottomOnInactive;
  Owner()->SetActive(true);
}

void ImagePopoverUIComponent::Inactivate() {
  if (!IsShown()) return;
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  Owner()->SetActive(false);
}

}  // namespace vask::ui
