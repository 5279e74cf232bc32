#include "engine/ui/Animator.h"

#include <cmath>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"

namespace engine {

void AnimatorOverrideController::SetClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip) {
  auto it = slots_.find(slot);
  if (it == slots_.end())
    slots_.emplace(std::string(slot), std::move(clip));
  else
    it->second = std::move(clip);
}

std::shared_ptr<const AnimationClip> AnimatorOverrideController::Clip(std::string_view slot) const {
  auto it = slots_.find(slot);
  return it == slots_.end() ? nullptr : it->second;
}

void AnimatorOverrideController::ClearClips() { slots_.clear(); }

std::vector<std::shared_ptr<const AnimationClip>> AnimatorOverrideController::Clips() const {
  std::vector<std::shared_ptr<const AnimationClip>> clips;
  for (const auto& [slot, clip] : slots_)
    if (clip) clips.push_back(clip);
  return clips;
}

const std::shared_ptr<AnimatorOverrideController>& Animator::OverrideController() {
  if (!controller_) controller_ = std::make_shared<AnimatorOverrideController>();
  return controller_;
}

void Animator::SetOverrideController(std::shared_ptr<AnimatorOverrideController> controller) {
  controller_ = std::move(controller);
}

bool Animator::SetTrigger(std::string_view name) {
  auto clip = OverrideController()->Clip();
  bool known = false;
  for (const auto& t : triggers_) known = known || t == name;
  if (!known && !(clip && clip->name == name)) {
    LogWarning(Format("Animator {0}: no trigger {1}", Owner()->Name(), name));
    return false;
  }
  if (!clip) {
    LogWarning(Format("Animator {0}: trigger {1} with no clip in the slot", Owner()->Name(), name));
    return false;
  }
  Begin(std::move(clip), true);
  return true;
}

void Animator::Play(std::shared_ptr<const AnimationClip> clip) {
  if (!clip) {
    Stop();
    return;
  }
  Begin(std::move(clip), false);
}

void Animator::Begin(std::shared_ptr<const AnimationClip> clip, bool fromSlot) {
  playing_ = std::move(clip);
  fromSlot_ = fromSlot;
  finished_ = false;
  firstStep_ = true;
  time_ = 0.0f;
  frame_ = -1;
  ShowFrame(playing_->FrameAt(0.0f));
  if (IsActiveAndEnabled()) EventSystem::SetMoving(moving_, true);
}

void Animator::Stop() {
  EventSystem::SetMoving(moving_, false);
  playing_.reset();
  finished_ = false;
  time_ = 0.0f;
  frame_ = -1;
}

void Animator::ShowFrame(int frame) {
  if (frame == frame_ || !playing_) return;
  frame_ = frame;
  if (!image_ || image_->IsDestroyed()) image_ = GetComponent<Image>();
  if (image_ && frame >= 0 && frame < static_cast<int>(playing_->sprites.size()))
    image_->SetSprite(playing_->sprites[frame]);
}

namespace {
// Frame times are sums of floats: a time within this of an event or of the end counts as reaching it.
constexpr float kTimeEpsilon = 1e-5f;
}  // namespace

void Animator::FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom) {
  for (const auto& event : clip.events) {
    const bool after = includeFrom ? event.time >= from - kTimeEpsilon : event.time > from + kTimeEpsilon;
    if (!after || event.time > to + kTimeEpsilon) continue;
    GameObject* owner = Owner();
    for (size_t i = 0; owner && i < owner->ComponentCount(); ++i) {
      auto* receiver = dynamic_cast<IAnimationEventReceiver*>(owner->ComponentAt(i));
      if (!receiver || !owner->ComponentAt(i)->IsActiveAndEnabled()) continue;
      if (event.function == "PlayEffectSound")
        receiver->PlayEffectSound(event.stringParameter);
      else if (event.function == "OnAnimationEnd")
        receiver->OnAnimationEnd();
      else
        receiver->OnAnimationEvent(event);
    }
    // A receiver may have stopped this animator or started another clip.
    if (playing_.get() != &clip) return;
  }
}

void Animator::Advance(float seconds) {
  if (!playing_) return;
  // The slot was emptied or refilled: the clip that was playing is no longer this animator's (and is
  // released, so that emptying the slot unloads it).
  if (fromSlot_ && OverrideController()->Clip() != playing_) {
    Stop();
    return;
  }
  if (finished_) return;
  // Held for the whole step: an event receiver may release the clip from the slot.
  const std::shared_ptr<const AnimationClip> clip = playing_;
  const float length = clip->Length();
  const float from = time_;
  const bool first = firstStep_;
  firstStep_ = false;
  float to = from + std::max(0.0f, seconds * speed_);
  // A looping clip too short to tell one pass from the next (a frame rate far beyond any screen's) plays
  // once: the passes below would never use up the step.
  if (!clip->loop || length <= kTimeEpsilon) {
    if (to >= length - kTimeEpsilon) to = length;
    time_ = to;
    ShowFrame(clip->FrameAt(to));
    FireEvents(*clip, from, to, first);
    if (playing_ == clip && to >= length) finished_ = true;
    return;
  }
  // A step longer than many passes plays only the events of its last pass.
  if (to - from > 2 * length) to = from + length + std::fmod(to - from, length);
  float start = from;
  bool include = first;
  while (to >= length - kTimeEpsilon) {
    FireEvents(*clip, start, length, include);
    if (playing_ != clip) return;
    to = std::max(0.0f, to - length);
    start = 0.0f;
    include = true;
  }
  FireEvents(*clip, start, to, include);
  if (playing_ != clip) return;
  time_ = to;
  ShowFrame(clip->FrameAt(time_));
}

void Animator::LateUpdate() {
  Advance(Time::DeltaTime());
  EventSystem::SetMoving(moving_, IsPlaying());
}

void Animator::OnDisable() { EventSystem::SetMoving(moving_, false); }

Animator::~Animator() { EventSystem::SetMoving(moving_, false); }

void Animator::DeclareFields(FieldTable<Animator>& t) {
  t.Field("triggers", &Animator::triggers_).Field("speed", &Animator::speed_);
}

}  // namespace engine
