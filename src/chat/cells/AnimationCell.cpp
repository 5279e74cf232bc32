/*
 * Plays a clip chosen by the row's text. The load finishes later, so its callback works through a
 * shared flag that OnDestroy clears.
 */
#include "chat/cells/AnimationCell.h"

#include "engine/ui/AnimationClip.h"
#include "engine/ui/ComponentRegistry.h"
#include "media/SoundManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

void AnimationCell::OnDestroy() { *alive_ = false; }

void AnimationCell::PlayAnimation(const std::string& /*key*/) {
  if (id == 0 || !animator) return;
  const std::string clipName = Manager::StringTable().ChatLang(id).content;
  // The override controller is made on first use.
  animator->OverrideController();
  auto load = engine::AnimationClip::LoadAsync(std::string(AnimationClipPath) + clipName);
  load.OnComplete([this, alive = alive_, load] {
    // The flag is the callback's own copy and is tested first, because reading animator through a
    // destroyed cell would be invalid.
    if (!*alive || !animator) return;
    // The slot is filled before the trigger fires, so the state it starts finds the new clip. A
    // failed load fires no trigger.
    animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, load.Value());
    if (load.Ok() && load.Value()) animator->SetTrigger(load.Value()->name);
  });
}

void AnimationCell::PlayEffectSound(const std::string& fileName) { media::SoundManager::EFM_Play(fileName); }

void AnimationCell::DeclareFields(engine::FieldTable<AnimationCell>& t) {
  t.Inherit<ChatCellView>().Field("animator", &AnimationCell::animator);
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
