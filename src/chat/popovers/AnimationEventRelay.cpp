/*
 * Forwards clip events to every IAnimationComponent on the target object, looked up at each event;
 * without a target they are dropped.
 */
#include "chat/popovers/AnimationEventRelay.h"

#include "chat/popovers/IAnimationComponent.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

void AnimationEventRelay::PlayEffectSound(const std::string& name) {
  if (!target) return;
  for (IAnimationComponent* receiver : target->GetComponents<IAnimationComponent>()) receiver->PlayEffectSound(name);
}

// For an AnimationPopoverUIComponent on the target, this is the call that continues the story.
void AnimationEventRelay::OnAnimationEnd() {
  if (!target) return;
  for (IAnimationComponent* receiver : target->GetComponents<IAnimationComponent>()) receiver->OnAnimationEnd();
}

void AnimationEventRelay::DeclareFields(engine::FieldTable<AnimationEventRelay>& t) {
  t.Field("target", &AnimationEventRelay::target);
}

}  // namespace vask::ui
