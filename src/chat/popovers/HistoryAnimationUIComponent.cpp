/*
 * Plays one named clip through the animator and shows its image once the clip is ready. Play hands
 * the name to the animation utility, and the callback shows the image and fires the trigger;
 * PlayEffectSound and OnAnimationEnd receive the clip's events. OnAnimationEnd and Stop both
 * unload the clip and hide the image, but only Stop also cuts off the last named sound.
 */
#include "chat/popovers/HistoryAnimationUIComponent.h"

#include "chat/popovers/AnimationUtility.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "media/SoundManager.h"

namespace vask::ui {

void HistoryAnimationUIComponent::Initialize() {
  util::AnimationUtility::GetAnimatorOverrideController(animator);
  Hide();
}

void HistoryAnimationUIComponent::Hide() {
  if (contentImage) contentImage->Owner()->SetActive(false);
}

void HistoryAnimationUIComponent::Play(const std::string& aniName) {
  if (aniName.empty()) {
    engine::LogWarning("Animation Name is Null !!");
    return;
  }
  // Showing the image and firing the trigger wait in the callback, because the trigger needs the
  // loaded clip in place.
  util::AnimationUtility::LoadClip(animator, this, aniName, [this] {
    if (contentImage) {
      contentImage->SetPreserveAspect(true);
      contentImage->Owner()->SetActive(true);
    }
    if (animator) animator->SetTrigger(TriggerParameter);
  });
}

void HistoryAnimationUIComponent::PlayAnimation(std::string /*animationKey*/) {}

void HistoryAnimationUIComponent::PlayEffectSound(const std::string& fileName) {
  // An empty name leaves the remembered effect alone, so Stop can still end the earlier one.
  if (!fileName.empty()) currentPlayEffect = fileName;
  media::SoundManager::EFM_Play(fileName);
}

void HistoryAnimationUIComponent::OnAnimationEnd() {
  util::AnimationUtility::UnloadClip(animator);
  Hide();
}

void HistoryAnimationUIComponent::Stop() {
  util::AnimationUtility::UnloadClip(animator);
  if (animator) animator->Stop();
  Hide();
  if (!currentPlayEffect.empty()) media::SoundManager::StopEffect(currentPlayEffect);
}

void HistoryAnimationUIComponent::DeclareFields(engine::FieldTable<HistoryAnimationUIComponent>& t) {
  t.Field("animator", &HistoryAnimationUIComponent::animator)
      .Field("contentImage", &HistoryAnimationUIComponent::contentImage);
}

}  // namespace vask::ui
