/*
 * Plays the clip whose name is the chat text of the given index. Activate only starts the load;
 * OnAnimationLoaded shows the object and fires the trigger, and OnAnimationEnd sends the chat on.
 * Hiding is a separate step, done by Inactivate. Initialize must come first, as it gives the
 * animator the controller that receives the clip.
 */
#include "chat/popovers/AnimationPopoverUIComponent.h"

#include "chat/ChatUIComponent.h"
#include "chat/popovers/AnimationUtility.h"
#include "engine/base/Log.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "media/SoundManager.h"
#include "text/StringTable.h"

namespace vask::ui {

void AnimationPopoverUIComponent::Initialize(ChatUIComponent* sender) {
  PopoverUIComponent::Initialize(sender);
  util::AnimationUtility::GetAnimatorOverrideController(animator);
  if (contentImage) contentImage->SetPreserveAspect(true);
  Owner()->SetActive(false);
}

void AnimationPopoverUIComponent::Activate(int index, bool snapToBottomOnInactive) {
  // A true is kept until Inactivate clears it: activating with true and then with false still
  // snaps to the bottom.
  if (snapToBottomOnInactive) SnapToBottomOnInactive = true;
  const std::string clipName = Manager::StringTable().ChatLang(index).content;
  // The load runs on the chat, not on this popover, which is still hidden. It can therefore
  // outlive the popover, hence the IsDestroyed check in the callback.
  util::AnimationUtility::LoadClip(animator, _chatUIComponent, clipName,
                                   [this, clipName] { OnAnimationLoaded(clipName); });
}

void AnimationPopoverUIComponent::OnAnimationLoaded(const std::string& clipName) {
  if (IsDestroyed()) return;
  Owner()->SetActive(true);
  const bool playing = animator && animator->OverrideController()->Clip() && animator->SetTrigger(TriggerParameter);
  if (!playing) {
    // A clip that cannot play would never reach its end event and the story would stop here for good.
    engine::LogWarning("Animation clip is null : " + clipName);
    OnAnimationEnd();
  }
}

// Playback starts from OnAnimationLoaded, so this part of the interface has nothing to do.
void AnimationPopoverUIComponent::PlayAnimation(std::string /*animationKey*/) {}

void AnimationPopoverUIComponent::PlayEffectSound(const std::string& fileName) { media::SoundManager::EFM_Play(fileName); }

// Reached from the clip's end event, or directly when no clip could play.
void AnimationPopoverUIComponent::OnAnimationEnd() {
  if (_chatUIComponent) _chatUIComponent->StartRoutine(_chatUIComponent->ContinueToNextId());
  util::AnimationUtility::UnloadClip(animator);
}

void AnimationPopoverUIComponent::Inactivate() {
  if (!IsShown()) return;
  if (contentImage) contentImage->SetSprite(nullptr);
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  // Cleared only after ResizeScrollRect has used it, so the next activation starts from false.
  SnapToBottomOnInactive = false;
  Owner()->SetActive(false);
}

void AnimationPopoverUIComponent::DeclareFields(engine::FieldTable<AnimationPopoverUIComponent>& t) {
  t.Inherit<PopoverUIComponent>()
      .Field("animator", &AnimationPopoverUIComponent::animator)
      .Field("contentImage", &AnimationPopoverUIComponent::contentImage);
}

}  // namespace vask::ui
