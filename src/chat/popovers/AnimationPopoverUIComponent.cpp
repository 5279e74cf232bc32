#include "chat/popovers/AnimationPopoverUIComponent.h"

#include "chat/ChatUIComponent.h"

namespace vask::ui {

void AnimationPopoverUIComponent::Initialize(ChatUIComponent* sender) {
  PopoverUIComponent::Initialize(sender);
  Owner()->SetActive(false);
}

void AnimationPopoverUIComponent::Activate(int /*index*/, bool snapToBottomOnInactive) {
  if (snapToBottomOnInactive) SnapToBottomOnInactive = true;
  Owner()->SetActive(true);
  // Without clips yet, the animation is over after one frame.
  StartRoutine(PlayToEnd());
}

engine::Routine AnimationPopoverUIComponent::PlayToEnd() {
  co_await engine::NextFrame();
  OnAnimationEnd();
}

void AnimationPopoverUIComponent::OnAnimationEnd() {
  if (_chatUIComponent) _chatUIComponent->StartRoutine(_chatUIComponent->ContinueToNextId());
}

void AnimationPopoverUIComponent::Inactivate() {
  if (!IsShown()) return;
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  SnapToBottomOnInactive = false;
  Owner()->SetActive(false);
}

}  // namespace vask::ui
