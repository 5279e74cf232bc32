#pragma once
// Plays sprite-sequence clips through the Image on its object. The clip it plays sits in one overridable
// slot, "AnimationClip", of an override controller that several animators may share; a trigger starts the
// slot's clip from its beginning. While a clip plays, its events call the animation-event receivers on the
// same object: PlayEffectSound(name) and OnAnimationEnd().
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/AnimationClip.h"

namespace engine {

class Image;
template <class T>
class FieldTable;

// What a clip's events call. A component on the animator's object implements the ones it needs.
class IAnimationEventReceiver {
 public:
  virtual ~IAnimationEventReceiver() = default;
  virtual void PlayEffectSound(const std::string& /*name*/) {}
  virtual void OnAnimationEnd() {}
  // Events with any other function name.
  virtual void OnAnimationEvent(const AnimationEvent& /*event*/) {}
};

// Clips by slot name; assigning one replaces what the slot held for every animator that shares it.
class AnimatorOverrideController {
 public:
  static constexpr std::string_view kClipSlot = "AnimationClip";

  void SetClip(std::string_view slot, std::shared_ptr<const AnimationClip> clip);
  std::shared_ptr<const AnimationClip> Clip(std::string_view slot = kClipSlot) const;
  // Empties every slot (the clips are released once nobody else holds them).
  void ClearClips();
  std::vector<std::shared_ptr<const AnimationClip>> Clips() const;

 private:
  std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> slots_;
};

class Animator : public Component {
 public:
  // The controller whose slot this animator plays; made on first use when none was given.
  const std::shared_ptr<AnimatorOverrideController>& OverrideController();
  void SetOverrideController(std::shared_ptr<AnimatorOverrideController> controller);

  // The triggers that start the slot's clip (default "PlayAnimation"). A trigger named after the clip in
  // the slot starts it too.
  const std::vector<std::string>& Triggers() const { return triggers_; }
  void SetTriggers(std::vector<std::string> triggers) { triggers_ = std::move(triggers); }
  // Starts the slot's clip from its beginning; false (and a warning) for an unknown trigger or an empty
  // slot.
  bool SetTrigger(std::string_view name);
  // Plays a clip directly, outside the slot.
  void Play(std::shared_ptr<const AnimationClip> clip);
  void Stop();

  bool IsPlaying() const { return playing_ != nullptr && !finished_; }
  const AnimationClip* CurrentClip() const { return playing_.get(); }
  // Seconds into the current clip.
  float PlaybackTime() const { return time_; }
  int CurrentFrame() const { return frame_; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Advances by `seconds` of clip time: frames, events and the end. The frame loop calls it through
  // LateUpdate with the scaled frame time.
  void Advance(float seconds);

  static void DeclareFields(FieldTable<Animator>& table);

  ~Animator() override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Begin(std::shared_ptr<const AnimationClip> clip, bool fromSlot);
  void ShowFrame(int frame);
  void FireEvents(const AnimationClip& clip, float from, float to, bool includeFrom);

  std::shared_ptr<AnimatorOverrideController> controller_;
  std::vector<std::string> triggers_{"PlayAnimation"};
  std::shared_ptr<const AnimationClip> playing_;
  bool fromSlot_ = false;
  bool finished_ = false;
  bool firstStep_ = false;
  float time_ = 0.0f;
  int frame_ = -1;
  float speed_ = 1.0f;
  Image* image_ = nullptr;
  bool moving_ = false;  // playing (see EventSystem::SetMoving)
};

}  // namespace engine
