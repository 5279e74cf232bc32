/*
 * Loads clips by name into the clip slot of an override controller. LoadClip fills the controller
 * of one animator from a routine of the sender, while LoadClip2 fills a shared controller without
 * any owner. Both set the slot before calling onLoad, and call it for a missing clip too, so the
 * caller has to check the slot to learn whether there is anything to play.
 */
#include "chat/popovers/AnimationUtility.h"

#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Component.h"
#include "engine/scene/Resources.h"
#include "engine/ui/AnimationClip.h"

namespace vask::util {

namespace {

// The clip name Intro becomes Animations/Intro.
std::string ClipResource(const std::string& clipName) { return std::string(AnimationUtility::AnimationClipPath) + clipName; }

// The slot is filled from the controller held when the load began, so a controller replaced meanwhile is
// left alone.
engine::Routine LoadInto(std::shared_ptr<engine::AnimatorOverrideController> controller, std::string resource,
                         std::function<void()> onLoad) {
  // Stays null when the resource is missing or the load fails. SetClip then empties the slot, so
  // an earlier clip is not played in its place.
  std::shared_ptr<const engine::AnimationClip> clip;
  if (engine::Resources::Exists(resource)) {
    auto load = engine::AnimationClip::LoadAsync(resource);
    co_await load;
    if (load.Ok()) clip = load.Value();
  } else {
    // Nothing to read: the answer comes on the next frame, as a load's would.
    engine::LogWarning("animation clip " + resource + ": no such resource");
    co_await engine::NextFrame();
  }
  if (controller) controller->SetClip(engine::AnimatorOverrideController::kClipSlot, clip);
  if (onLoad) onLoad();
}

}  // namespace

std::shared_ptr<engine::AnimatorOverrideController>& AnimationUtility::AnimatorOverrideController() {
  static std::shared_ptr<engine::AnimatorOverrideController> shared;
  return shared;
}

void AnimationUtility::GetAnimatorOverrideController(engine::Animator* animator) {
  if (animator) animator->SetOverrideController(std::make_shared<engine::AnimatorOverrideController>());
}

void AnimationUtility::LoadClip(engine::Animator* animator, engine::Component* sender, const std::string& clipName,
                                std::function<void()> onLoad) {
  std::shared_ptr<engine::AnimatorOverrideController> controller;
  if (animator) controller = animator->OverrideController();
  if (!sender) {
    // Without an owner for the wait the result is reported at once, as a load that found nothing.
    if (controller) controller->SetClip(engine::AnimatorOverrideController::kClipSlot, nullptr);
    if (onLoad) onLoad();
    return;
  }
  // LoadInto takes its arguments by value because the coroutine goes on after this call has
  // returned; references to the caller's strings would dangle by then.
  sender->StartRoutine(LoadInto(std::move(controller), ClipResource(clipName), std::move(onLoad)));
}

void AnimationUtility::LoadClip2(const std::string& clipName, std::function<void()> onLoad) {
  auto& shared = AnimatorOverrideController();
  if (!shared) shared = std::make_shared<engine::AnimatorOverrideController>();
  // The callback holds its own pointer, so the controller survives a ResetForTests during the
  // load; the clip then lands in the old controller, not in a new one.
  std::shared_ptr<engine::AnimatorOverrideController> controller = shared;
  auto load = engine::AnimationClip::LoadAsync(ClipResource(clipName));
  load.OnComplete([controller, load, onLoad = std::move(onLoad)] {
    controller->SetClip(engine::AnimatorOverrideController::kClipSlot, load.Ok() ? load.Value() : nullptr);
    if (onLoad) onLoad();
  });
}

void AnimationUtility::UnloadClip(engine::Animator* animator) {
  if (animator) animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, nullptr);
}

// Leaves the animators' own controllers alone; those are emptied one by one through UnloadClip.
void AnimationUtility::UnloadClips() {
  if (auto& shared = AnimatorOverrideController()) shared->ClearClips();
}

void AnimationUtility::ResetForTests() { AnimatorOverrideController().reset(); }

}  // namespace vask::util
