/*
 * Checks easing curves, single tweens and sequences by stepping the clock by known amounts and
 * comparing values. A tween passes its interpolated value to a setter when a frame is stepped, and
 * ends by finishing, by Complete, by Kill or through its owner. Sequences place tweens, gaps and
 * callbacks on one timeline and run them as a single active tween. Several tests change a tween
 * from inside its own callbacks, where the running function must stay alive. Most step sizes are
 * binary fractions such as 0.25, so sums land exactly on the boundaries.
 */
#include <gmock/gmock.h>

#include <cmath>

#include "Recorder.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"
#include "engine/scene/Tween.h"

namespace scene_test {
namespace {
using ::testing::ElementsAre;
using engine::Ease;
using engine::LoopType;
using engine::Runtime;
using engine::Tween;
using engine::Tweens;

// The input t and the eased result are both fractions, 0 at the start and 1 at the end. The
// expected value may leave that range, as the Back and Elastic curves overshoot.
struct EaseCase {
  Ease ease;
  float t;
  float expected;
};

// The values follow from the curves' formulas. For example, InOutQuad at 0.25 is 2 * 0.25 * 0.25 =
// 0.125, and InCirc at 0.6 is 1 - sqrt(1 - 0.36) = 0.2.
TEST(EaseTest, KnownPoints) {
  const EaseCase cases[] = {
      {Ease::Linear, 0.5f, 0.5f},          {Ease::InSine, 0.5f, 0.2928932f},   {Ease::OutSine, 0.5f, 0.7071068f},
      {Ease::InOutSine, 0.25f, 0.1464466f}, {Ease::InQuad, 0.5f, 0.25f},        {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},     {Ease::InOutQuad, 0.75f, 0.875f},   {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},       {Ease::InOutCubic, 0.25f, 0.0625f}, {Ease::InOutCubic, 0.75f, 0.9375f},
      {Ease::InQuart, 0.5f, 0.0625f},       {Ease::OutQuart, 0.5f, 0.9375f},    {Ease::InQuint, 0.5f, 0.03125f},
      {Ease::OutQuint, 0.5f, 0.96875f},     {Ease::InExpo, 0.5f, 0.03125f},     {Ease::OutExpo, 0.5f, 0.96875f},
      {Ease::InOutExpo, 0.25f, 0.015625f},  {Ease::InCirc, 0.6f, 0.2f},         {Ease::OutCirc, 0.4f, 0.8f},
      {Ease::InBack, 0.5f, -0.0876975f},    {Ease::OutBack, 0.5f, 1.0876975f},  {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 0.5f, 0.765625f},   {Ease::InBounce, 0.5f, 0.234375f},  {Ease::OutElastic, 0.5f, 1.015625f},
      {Ease::InElastic, 0.5f, -0.015625f},  {Ease::InOutBounce, 0.5f, 0.5f},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(engine::Evaluate(c.ease, c.t), c.expected, 1e-5f) << "ease " << static_cast<int>(c.ease) << " at " << c.t;
}

TEST(EaseTest, EveryEaseStartsAtZeroAndEndsAtOne) {
  // Relies on InOutBounce being the last enumerator; an ease added after it would not be covered
  // until this bound is moved.
  for (int e = 0; e <= static_cast<int>(Ease::InOutBounce); ++e) {
    const Ease ease = static_cast<Ease>(e);
    // Compared exactly, without a tolerance: a finished tween should land on its end value and not
    // a rounding error beside it.
    EXPECT_EQ(engine::Evaluate(ease, 0), 0.f) << e;
    EXPECT_EQ(engine::Evaluate(ease, 1), 1.f) << e;
    EXPECT_EQ(engine::Evaluate(ease, -3), 0.f) << e;  // out of range is clamped
    EXPECT_EQ(engine::Evaluate(ease, 7), 1.f) << e;
    // NaN fails every ordered comparison and can slip through a plain clamp, so it is checked on
    // its own; it counts as 0.
    EXPECT_EQ(engine::Evaluate(ease, std::nanf("")), 0.f) << e;
  }
}

class TweenTest : public SceneTest {
 protected:
  // Outside the ranges the tests use, so a value that was not written yet can be told from a
  // written 0.
  float value_ = -1;
  // Every tween made here writes the same value_, so when a test runs several at once, value_
  // alone does not tell which one wrote it. With a null owner the tween is tied to no object.
  Tween Linear(float from, float to, float duration, engine::TweenOwner owner = nullptr) {
    return Tweens::To(owner, from, to, duration, [this](float v) { value_ = v; }).SetEase(Ease::Linear);
  }
};

TEST_F(TweenTest, RunsFromStartToEndAndCompletesOnce) {
  int completed = 0;
  Tween t = Linear(0, 10, 1).OnComplete([&] { ++completed; });
  Runtime::Step(0.25);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  Runtime::Step(0.5);
  EXPECT_FLOAT_EQ(value_, 7.5f);
  Runtime::Step(0.5);  // past the end: clamped
  EXPECT_FLOAT_EQ(value_, 10.f);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(t.IsActive());
  // One more frame after the end shows that OnComplete is not repeated.
  Runtime::Step(0.5);
  EXPECT_EQ(completed, 1);
}

TEST_F(TweenTest, DelayHoldsBackStartAndTheFirstValue) {
  int started = 0;
  Tween t = Linear(0, 10, 1).SetDelay(0.5f).OnStart([&] { ++started; });
  Runtime::Step(0.25);
  EXPECT_EQ(started, 0);
  EXPECT_EQ(value_, -1);
  // The time is now 0.75 s, of which 0.5 s was delay, so the tween is 0.25 s in and stands at 2.5.
  // Elapsed includes the delay.
  Runtime::Step(0.5);
  EXPECT_EQ(started, 1);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  EXPECT_FLOAT_EQ(t.Elapsed(), 0.75f);
}

TEST_F(TweenTest, GetterIsReadWhenTheTweenStarts) {
  float x = 4;
  Tweens::To(nullptr, std::function<float()>([&] { return x; }), [&](float v) { x = v; }, 8.f, 1.f)
      .SetEase(Ease::Linear)
      .SetDelay(0.5f);
  Runtime::Step(0.25);
  x = 6;  // changed during the delay: the tween starts from here
  // One second in total minus 0.5 s of delay is half the duration: 6 + (8 - 6) * 0.5 = 7. Reading
  // the getter at creation would have given 6.
  Runtime::Step(0.75);
  EXPECT_FLOAT_EQ(x, 7.f);  // half way from 6 to 8
}

TEST_F(TweenTest, VectorsAndColoursInterpolateEveryChannel) {
  engine::Vector2 v;
  engine::Color c;
  Tweens::To(nullptr, engine::Vector2{0, 100}, engine::Vector2{10, 0}, 1, [&](engine::Vector2 x) { v = x; })
      .SetEase(Ease::Linear);
  Tweens::To(nullptr, engine::Color{0, 0, 0, 0}, engine::Color{1, 0.5f, 0.25f, 1}, 1, [&](engine::Color x) { c = x; })
      .SetEase(Ease::InQuad);
  // InQuad at 0.5 is 0.25, so the colour has covered a quarter of the way in each channel, alpha
  // included, while the linear vector is at half.
  Runtime::Step(0.5);
  EXPECT_EQ(v, (engine::Vector2{5, 50}));
  EXPECT_EQ(c, (engine::Color{0.25f, 0.125f, 0.0625f, 0.25f}));
}

// loops is the total number of passes, with -1 for endless; at is the time in seconds when the
// value is read. active tells whether the tween should still be running then.
struct LoopCase {
  const char* name;
  int loops;
  LoopType type;
  double at;
  float expected;
  bool active;
};

// Test lists show the case by its name.
void PrintTo(const LoopCase& c, std::ostream* os) { *os << c.name; }

class LoopCases : public TweenTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopCases, ValueAtTime) {
  const LoopCase& c = GetParam();
  // One pass takes 1 s, so the whole part of at is the pass number and the fraction is the
  // position in it.
  Tween t = Linear(0, 10, 1).SetLoops(c.loops, c.type);
  // Steps of 0.25 s, as a game would, so that loop boundaries are crossed frame by frame.
  const int frames = static_cast<int>(std::lround(c.at / 0.25));
  Runtime::StepFrames(frames, 0.25);
  EXPECT_NEAR(value_, c.expected, 1e-4f);
  EXPECT_EQ(t.IsActive(), c.active);
}

// In "yoyo_back", 1.25 s is a quarter into pass 1, which runs backwards: 10 - 2.5 = 7.5. An even
// number of yoyo passes ends at the start value 0, an odd one at 10. For the endless cases 10.25 s
// falls in pass 10, forwards, and 11.25 s in pass 11, backwards.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopCases,
    ::testing::Values(LoopCase{"restart_first", 2, LoopType::Restart, 0.25, 2.5f, true},
                      LoopCase{"restart_second", 2, LoopType::Restart, 1.25, 2.5f, true},
                      LoopCase{"restart_end", 2, LoopType::Restart, 2.0, 10.f, false},
                      LoopCase{"yoyo_first", 2, LoopType::Yoyo, 0.25, 2.5f, true},
                      LoopCase{"yoyo_back", 2, LoopType::Yoyo, 1.25, 7.5f, true},
                      LoopCase{"yoyo_end_even", 2, LoopType::Yoyo, 2.0, 0.f, false},
                      LoopCase{"yoyo_end_odd", 3, LoopType::Yoyo, 3.0, 10.f, false},
                      LoopCase{"endless_restart", -1, LoopType::Restart, 10.25, 2.5f, true},
                      LoopCase{"endless_yoyo_forward", -1, LoopType::Yoyo, 10.25, 2.5f, true},
                      LoopCase{"endless_yoyo_back", -1, LoopType::Yoyo, 11.25, 7.5f, true}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TweenTest, SequenceTimesAppendJoinInsertAndCallbacks) {
  Log log;
  float a = 0, b = 0, c = 0;
  // The callbacks run long after this helper has returned, so they copy its parameters target and
  // name; only log, which belongs to the test, is held by reference.
  auto make = [&](float* target, float duration, const char* name) {
    return Tweens::To(nullptr, 0.f, 1.f, duration, [target](float v) { *target = v; })
        .SetEase(Ease::Linear)
        .OnComplete([&log, name] { log.push_back(name); });
  };
  engine::Sequence s = Tweens::MakeSequence(nullptr);
  // On the timeline a runs from 0 to 1 and b joins it from 0 to 0.5. The interval then ends at
  // 1.5, where the callback sits, and c is inserted from 0.25 to 0.75. c ends before the others,
  // so it does not lengthen the sequence.
  s.Append(make(&a, 1, "a"))
      .Join(make(&b, 0.5f, "b"))
      .AppendInterval(0.5f)
      .AppendCallback([&] { log.push_back("callback"); })
      .Insert(0.25f, make(&c, 0.5f, "c"));
  s.OnComplete([&] { log.push_back("sequence"); });
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  EXPECT_EQ(Tweens::ActiveCount(), 1);  // the parts run only inside the sequence
  // At 0.5 s b has just ended, and c is (0.5 - 0.25) / 0.5 = 0.5 of the way.
  Runtime::StepFrames(2, 0.25);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 1.f);
  EXPECT_FLOAT_EQ(c, 0.5f);
  EXPECT_THAT(log, ElementsAre("b"));
  // Reaches 1.5 s. c ends at 0.75 s and a at 1 s; the last frame runs the callback placed at the
  // very end before the sequence's own OnComplete.
  Runtime::StepFrames(4, 0.25);
  EXPECT_THAT(log, ElementsAre("b", "c", "a", "callback", "sequence"));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, SequenceLoopsReplayCallbacksOrRunBack) {
  int calls = 0;
  engine::Sequence restart = Tweens::MakeSequence(nullptr);
  // Each pass is 0.5 s with the callback at its end, so it is due at 0.5, 1 and 1.5 s: three
  // calls, all within the 2 s stepped below.
  restart.AppendInterval(0.5f).AppendCallback([&] { ++calls; }).SetLoops(3, LoopType::Restart);
  engine::Sequence yoyo = Tweens::MakeSequence(nullptr);
  yoyo.Append(Linear(0, 10, 1)).SetLoops(2, LoopType::Yoyo);
  Runtime::Step(0.25);
  EXPECT_FLOAT_EQ(value_, 2.5f);
  Runtime::StepFrames(4, 0.25);  // 1.25 s: running back
  EXPECT_FLOAT_EQ(value_, 7.5f);
  Runtime::StepFrames(3, 0.25);
  EXPECT_FLOAT_EQ(value_, 0.f);
  EXPECT_FALSE(yoyo.IsActive());
  EXPECT_EQ(calls, 3);
  EXPECT_FALSE(restart.IsActive());
}

TEST_F(TweenTest, SequenceGoesOnWhenAPartsOwnerDies) {
  engine::GameObject* cell = engine::GameObject::Create("cell");
  bool done = false;
  float other = 0;
  engine::Sequence s = Tweens::MakeSequence(nullptr);
  s.Append(Linear(0, 10, 1, cell))
      .Join(Tweens::To(nullptr, 0.f, 1.f, 1, [&](float v) { other = v; }).SetEase(Ease::Linear))
      .OnComplete([&] { done = true; });
  Runtime::Step(0.25);
  cell->SetActive(false);  // a recycled cell: its part stops where it is
  Runtime::StepFrames(3, 0.25);
  // The part whose owner was deactivated keeps its value from 0.25 s, while the other part and the
  // sequence run on to 1 s.
  EXPECT_FLOAT_EQ(value_, 2.5f);
  EXPECT_FLOAT_EQ(other, 1.f);
  EXPECT_TRUE(done);
}

TEST_F(TweenTest, CompleteJumpsToTheEndAndRunsWhatIsAhead) {
  Log log;
  float a = 0;
  engine::Sequence s = Tweens::MakeSequence(nullptr);
  s.Append(Tweens::To(nullptr, 0.f, 1.f, 1, [&](float v) { a = v; }).OnComplete([&] { log.push_back("a"); }))
      .AppendCallback([&] { log.push_back("callback"); })
      .OnComplete([&] { log.push_back("sequence"); });
  Runtime::Step(0.25);
  // Runs synchronously, without a frame: the parts end in timeline order, then the sequence
  // itself. The frames stepped afterwards show that nothing fires a second time.
  s.Complete();
  EXPECT_FLOAT_EQ(a, 1.f);
  EXPECT_THAT(log, ElementsAre("a", "callback", "sequence"));
  Runtime::StepFrames(8, 0.25);
  EXPECT_THAT(log, ElementsAre("a", "callback", "sequence"));
  // An endless tween completes at the end of its forward direction.
  Tween endless = Linear(0, 10, 1).SetLoops(-1, LoopType::Yoyo);
  // At 1.5 s the yoyo is on its way back, at 5, so the 10 below comes from Complete and not from
  // where the tween stood.
  Runtime::Step(1.5);
  endless.Complete();
  EXPECT_FLOAT_EQ(value_, 10.f);
  EXPECT_FALSE(endless.IsActive());
}

TEST_F(TweenTest, KillFromInsideItsOwnCallbackIsSafe) {
  int updates = 0;
  int kills = 0;
  // Declared before it is assigned, because the callback captures t by reference and has to see
  // the finished handle when it runs.
  Tween t;
  t = Linear(0, 10, 1).OnUpdate([&] {
    ++updates;
    t.Kill();
    // The second Kill must do nothing, so OnKill is counted once.
    t.Kill();
  });
  t.OnKill([&] { ++kills; });
  Runtime::StepFrames(3, 0.1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(t.IsActive());
  // Completing from OnComplete, and a new tween made from a callback, are just as safe.
  Tween u;
  u = Linear(0, 1, 0.1f).OnComplete([&] {
    // Must not run OnComplete again, or the callback would call itself without end.
    u.Complete();
    Linear(5, 6, 1);
  });
  Runtime::Step(0.2);
  EXPECT_FLOAT_EQ(value_, 1.f);  // the new tween starts advancing next frame
  Runtime::Step(0.5);
  EXPECT_FLOAT_EQ(value_, 5.5f);
}

TEST_F(TweenTest, CallbackMayReplaceItself) {
  Log log;
  std::string tag(100, 'u');  // heap-held by std::function: replacing a running one would free it
  Tween t = Linear(0, 1, 1);
  t.OnUpdate([&, tag] {
    // Destroys the function this code belongs to unless the tween keeps the running one alive. tag
    // is a capture of that function, so reading it afterwards is the actual test.
    t.OnUpdate([&] { log.push_back("second"); });
    log.push_back(tag.substr(0, 1));  // its own captures are still alive after the replacement
  });
  t.OnComplete([&, tag] {
    t.OnComplete([&] { log.push_back("never"); });
    log.push_back(tag.substr(0, 1) + " complete");
  });
  // The first step logs "u". The second reaches the end of the 1 s tween and logs "second" and
  // then "u complete". The third adds nothing, because a finished tween does not call the
  // replacement OnComplete.
  Runtime::StepFrames(3, 0.5);
  EXPECT_THAT(log, ElementsAre("u", "second", "u complete"));
}

TEST_F(TweenTest, TweenDiesWithItsOwner) {
  engine::GameObject* obj = engine::GameObject::Create("owner");
  auto* comp = obj->AddComponent<Marker>();
  engine::GameObject* other = engine::GameObject::Create("other");
  int killed = 0;
  Tween byComponent = Linear(0, 10, 1, comp).OnKill([&] { ++killed; });
  Tween byObject = Linear(0, 10, 1, other);
  engine::Sequence seq = Tweens::MakeSequence(other);
  seq.AppendInterval(5);
  Runtime::Step(0.1);
  // Destroys only the component; obj stays. A tween tied to a component follows that component and
  // not just its object.
  engine::Destroy(comp);
  EXPECT_TRUE(byComponent.IsActive());  // until the end of the frame
  Runtime::Step(0.1);
  EXPECT_FALSE(byComponent.IsActive());
  EXPECT_EQ(killed, 1);
  // Both tweens wrote value_ until now, so an unchanged value after five more frames shows that
  // neither is still running.
  const float frozen = value_;
  other->SetActive(false);  // deactivating the owner kills its tweens too
  EXPECT_FALSE(byObject.IsActive());
  EXPECT_FALSE(seq.IsActive());
  Runtime::StepFrames(5, 0.1);
  EXPECT_EQ(value_, frozen);
  EXPECT_EQ(Tweens::ActiveCount(), 0);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
}

TEST_F(TweenTest, TransformShortcutsStartFromTheCurrentValueAndDieWithTheObject) {
  engine::GameObject* obj = engine::GameObject::Create("panel");
  auto& t = obj->Transform();
  // The shortcuts take only a target and a duration, so this position is where the move must
  // start: half way from (100, 0) to (200, 50) is (150, 25).
  t.SetAnchoredPosition({100, 0});
  Tween move = Tweens::AnchorPos(t, {200, 50}, 1).SetEase(Ease::Linear);
  Tweens::Scale(t, {2, 2}, 1).SetEase(Ease::Linear);
  Tweens::Rotation(t, 90, 1).SetEase(Ease::Linear);
  Runtime::Step(0.5);
  EXPECT_EQ(t.AnchoredPosition(), (engine::Vector2{150, 25}));
  EXPECT_EQ(t.LocalScale(), (engine::Vector2{1.5f, 1.5f}));
  EXPECT_FLOAT_EQ(t.Rotation(), 45);
  engine::Destroy(obj);
  // Destruction is carried out at the end of this frame, and the three tweens go with the object.
  Runtime::Step(0.1);
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KillAllOfAnObjectTakesItsComponentsTweens) {
  engine::GameObject* obj = engine::GameObject::Create("owner");
  auto* comp = obj->AddComponent<Marker>();
  Linear(0, 1, 1, comp);
  Linear(0, 1, 1, obj);
  Tween unrelated = Linear(0, 1, 1);
  // Returns the number of tweens killed. This call takes only the component's tween and leaves the
  // object's, which the next call then counts.
  EXPECT_EQ(Tweens::KillAll(comp), 1);
  EXPECT_EQ(Tweens::KillAll(obj), 1);
  EXPECT_TRUE(unrelated.IsActive());
}

TEST_F(TweenTest, TimeScaleAppliesUnlessIgnored) {
  float unscaled = 0;
  Linear(0, 10, 1);
  Tweens::To(nullptr, 0.f, 10.f, 1, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetIgnoreTimeScale();
  engine::Time::SetTimeScale(0);
  Runtime::Step(0.5);
  EXPECT_FLOAT_EQ(unscaled, 5.f);
  // With the scale at 0 the tween has started and written its first value, 0 in place of -1, but
  // does not advance.
  EXPECT_FLOAT_EQ(value_, 0.f);
}

TEST_F(TweenTest, RoutineCanAwaitATween) {
  Log log;
  auto body = [&]() -> engine::Routine {
    // The Tween is a temporary, but the coroutine keeps it until the await ends. The tween has no
    // owner, so the routine's object does not control its life.
    co_await Linear(0, 1, 0.3f);
    log.push_back("done@" + std::to_string(engine::Time::FrameCount()));
  };
  engine::StartRoutine(body(), engine::GameObject::Create("o")->AddComponent<Marker>());
  Runtime::StepFrames(5, 0.1);
  EXPECT_THAT(log, ElementsAre("done@4"));  // completes in frame 3, seen by the routine step of frame 4
}

}  // namespace
}  // namespace scene_test
