#pragma once
// Tweens: a float, Vector2 or Color driven from a start to an end value through any setter, with an ease,
// a delay, loops and callbacks; and sequences of tweens, intervals and callbacks on one timeline.
//
//   engine::Tweens::To(this, 0.f, 1.f, 0.3f, [img](float a) { img->SetAlpha(a); })
//       .SetEase(engine::Ease::OutCubic).OnComplete([] { ... });
//
// Every tween belongs to an owner (a component or an object; nullptr for none) and is killed when the owner
// is destroyed or its object is deactivated. Tweens advance once per frame, after the routine step, by the
// frame's scaled time (or unscaled, SetIgnoreTimeScale). A tween made before or during a frame's Update is
// advanced by that frame's time. Killing, completing or making tweens from inside any callback is safe.
// The default ease is OutQuad (Linear for sequences).
#include <cstdint>
#include <functional>

#include "engine/scene/Math.h"

namespace engine {

class Component;
class GameObject;
class RectTransform;

enum class Ease {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
};

// The eased fraction for t in 0..1 (Back and Elastic overshoot outside 0..1 in between; 0 -> 0, 1 -> 1).
float Evaluate(Ease ease, float t);

enum class LoopType {
  Restart,  // every loop runs from the start to the end
  Yoyo,     // odd loops run back from the end to the start
};

// Whom a tween belongs to.
struct TweenOwner {
  TweenOwner() = default;
  TweenOwner(std::nullptr_t) {}
  TweenOwner(Component* component);
  TweenOwner(GameObject* object);
  GameObject* object = nullptr;
  const void* key = nullptr;  // the component or the object
};

// Handle of a tween or sequence. Cheap to copy; every call on a dead tween does nothing.
class Tween {
 public:
  Tween() = default;
  explicit Tween(uint32_t id) : id_(id) {}

  Tween& SetEase(Ease ease);
  Tween& SetDelay(float seconds);
  // loops: a count (>= 1) or -1 for endless. Inside a sequence endless is taken as one loop.
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetIgnoreTimeScale(bool ignore = true);
  // Slow motion (a colour pulse) looks the same at a lower rate: while only such tweens play, the frame loop
  // runs at the highest rate they ask for instead of every frame it could. 0: every frame (the default).
  Tween& SetFrameRate(float framesPerSecond);
  // Called when the delay has passed, before the first value is set.
  Tween& OnStart(std::function<void()> fn);
  // Called after each new value is set.
  Tween& OnUpdate(std::function<void()> fn);
  // Called once, when the last loop ends (or on Complete()).
  Tween& OnComplete(std::function<void()> fn);
  // Called when the tween dies, however that happens (completed, killed, owner gone).
  Tween& OnKill(std::function<void()> fn);

  // Stops it where it is; with `complete`, first jumps to the end as Complete() does.
  void Kill(bool complete = false);
  // Jumps to the end value (of the last loop), runs OnComplete (and, in a sequence, every callback still
  // ahead) and dies. An endless tween ends at the end of its forward direction.
  void Complete();
  void Pause();
  void Play();

  bool IsActive() const;
  bool IsPlaying() const;
  // Not active any more (completed or killed): a routine can co_await a Tween.
  bool IsDone() const { return !IsActive(); }
  // Seconds of its own time run so far, delay included.
  float Elapsed() const;
  // One loop's length, without delay.
  float Duration() const;
  uint32_t Id() const { return id_; }
  explicit operator bool() const { return IsActive(); }

 protected:
  uint32_t id_ = 0;
};

// A timeline of tweens, intervals and callbacks. Tweens added to a sequence stop running on their own.
class Sequence : public Tween {
 public:
  Sequence() = default;
  explicit Sequence(uint32_t id) : Tween(id) {}

  // After everything so far.
  Sequence& Append(Tween tween);
  // At the same start as the last appended (or joined) item.
  Sequence& Join(Tween tween);
  // At `atSeconds` from the start of the sequence.
  Sequence& Insert(float atSeconds, Tween tween);
  Sequence& AppendInterval(float seconds);
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float atSeconds, std::function<void()> fn);
};

class Tweens {
 public:
  static Tween To(TweenOwner owner, float from, float to, float duration, std::function<void(float)> setter);
  static Tween To(TweenOwner owner, Vector2 from, Vector2 to, float duration, std::function<void(Vector2)> setter);
  static Tween To(TweenOwner owner, Color from, Color to, float duration, std::function<void(Color)> setter);
  // The start value is read through the getter when the tween starts (after its delay).
  static Tween To(TweenOwner owner, std::function<float()> getter, std::function<void(float)> setter, float to,
                  float duration);
  static Tween To(TweenOwner owner, std::function<Vector2()> getter, std::function<void(Vector2)> setter,
                  Vector2 to, float duration);
  static Tween To(TweenOwner owner, std::function<Color()> getter, std::function<void(Color)> setter, Color to,
                  float duration);
  static Sequence MakeSequence(TweenOwner owner);

  // Shortcuts on a transform: owned by its object, starting from the value it has when the tween starts.
  static Tween AnchorPos(RectTransform& transform, Vector2 to, float duration);
  static Tween Scale(RectTransform& transform, Vector2 to, float duration);
  static Tween SizeDelta(RectTransform& transform, Vector2 to, float duration);
  static Tween Rotation(RectTransform& transform, float degrees, float duration);

  // Kills every tween of the owner (a component, or an object with its components' tweens too).
  static int KillAll(TweenOwner owner, bool complete = false);
  // Tweens running on their own (not inside a sequence).
  static int ActiveCount();
  // Advances every tween by the given seconds (the frame loop calls this; tests may too).
  static void Advance(float scaledSeconds, float unscaledSeconds);

  // Reduced motion (a reading-comfort option): while on, decorative motion (slides, pulses, fades) is cut to
  // its end. Their owners pass such durations through MotionSeconds; timing the story relies on does not.
  static void SetReducedMotion(bool on);
  static bool ReducedMotion();
  static float MotionSeconds(float seconds) { return ReducedMotion() ? 0.0f : seconds; }
};

}  // namespace engine
