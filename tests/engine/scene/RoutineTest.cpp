/*
 * Checks when coroutine routines start, wait, resume and stop, in exact frame numbers. A routine
 * runs inside StartRoutine up to its first real wait, then goes on from Runtime::Step, and the
 * tests log each stage with the frame it happened in. Other tests end routines from outside, from
 * within themselves or through their owner, and count destroyed locals to see that the coroutine
 * was released. The rest cover delayed calls, completions from other threads, awaiters the engine
 * does not know, and when the loop may count as idle.
 */
#include <gmock/gmock.h>

#include <atomic>
#include <memory>
#include <thread>

#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Time.h"

namespace scene_test {
namespace {
using ::testing::ElementsAre;
using engine::GameObject;
using engine::Routine;
using engine::Runtime;
using engine::Time;

// Counts how many of its instances were destroyed, to see that a stopped routine's locals are released.
struct Local {
  explicit Local(int* gone) : gone_(gone) {}
  ~Local() { ++*gone_; }
  int* gone_;
};

class RoutineTest : public SceneTest {
 protected:
  // Marker overrides no callbacks, so the owner adds nothing to log_ and the expected lists hold
  // only what the routines and hooks write.
  engine::Component* Owner(const char* name = "owner") {
    return GameObject::Create(name)->AddComponent<Marker>();
  }
  // The frame count is 0 until the first Step, so "begin@0" means the line ran inside StartRoutine
  // itself.
  void Mark(const std::string& what) { log_.push_back(what + "@" + std::to_string(Time::FrameCount())); }
};

TEST_F(RoutineTest, ZeroSecondWaitLastsOneFrame) {
  // Named and kept in the test body on purpose: a coroutine lambda reaches its captures through
  // the closure, which must live as long as the routine does. The same holds for the other bodies
  // here.
  auto body = [this]() -> Routine {
    Mark("begin");
    co_await engine::WaitForSeconds(0);
    Mark("after0");
    co_await engine::WaitForSeconds(-1);  // negative counts as zero
    Mark("afterNegative");
  };
  engine::StartRoutine(body(), Owner());
  EXPECT_THAT(log_, ElementsAre("begin@0"));  // runs at once up to the first wait
  // Runtime::Step is used and not the fixture's Frame, which would clear log_ and lose "begin@0".
  Runtime::Step(0.1);
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("begin@0", "after0@1", "afterNegative@2"));
}

TEST_F(RoutineTest, FrameWaitResumesAfterUpdateOfTheNextFrame) {
  GameObject* obj = GameObject::Create("a");
  auto* rec = obj->AddComponent<Recorder>(&log_, "a");
  // Uses up frame 1 together with the Awake, OnEnable and Start entries, so that the log below
  // starts with the Update of frame 2.
  Runtime::Step(0.1);
  log_.clear();
  auto body = [this]() -> Routine {
    Mark("started");
    co_await engine::NextFrame();
    Mark("resumed");
  };
  rec->onUpdate = [&] {
    // Makes this run once, in frame 2. Recorder::Update calls a copy of the function, so the
    // closure being executed survives the assignment and can still use its captures on the next
    // line.
    rec->onUpdate = nullptr;
    rec->StartRoutine(body());
  };
  Runtime::Step(0.1);
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("a.Update", "started@2", "a.LateUpdate", "a.Update", "resumed@3", "a.LateUpdate"));
}

TEST_F(RoutineTest, SecondsWaitCountsScaledOrUnscaledTime) {
  // The name is taken by value because the routine outlives the call: a reference to the temporary
  // string made from "scaled" would dangle after the first wait.
  auto waiter = [this](bool realtime, std::string name) -> Routine {
    if (realtime)
      co_await engine::WaitForSecondsRealtime(1.0);
    else
      co_await engine::WaitForSeconds(1.0);
    Mark(name);
  };
  engine::Component* owner = Owner();
  owner->StartRoutine(waiter(false, "scaled"));
  owner->StartRoutine(waiter(true, "unscaled"));
  // At half speed a 0.1 s step adds 0.05 s of scaled time. One second is then reached after 10
  // frames unscaled and after 20 frames scaled.
  Time::SetTimeScale(0.5f);
  Runtime::StepFrames(9, 0.1);
  EXPECT_THAT(log_, ElementsAre());
  Runtime::Step(0.1);  // ten frames of 0.1 s: exactly 1 s of unscaled time, despite float sums
  EXPECT_THAT(log_, ElementsAre("unscaled@10"));
  Runtime::StepFrames(10, 0.1);
  EXPECT_THAT(log_, ElementsAre("unscaled@10", "scaled@20"));
  EXPECT_NEAR(Time::Now(), 1.0, 1e-9);
  EXPECT_NEAR(Time::UnscaledNow(), 2.0, 1e-9);
  // DeltaTime is the scaled step: 0.1 * 0.5 = 0.05.
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 0.05f);
}

TEST_F(RoutineTest, EndOfFrameWaitRunsAfterDrawing) {
  // Marks the drawing of each frame, so the log shows on which side of it the routine resumes.
  Runtime::AddHook(engine::FramePhase::Draw, [this] { Mark("draw"); });
  auto body = [this]() -> Routine {
    co_await engine::EndOfFrame();
    Mark("eof1");
    co_await engine::EndOfFrame();  // awaited after drawing: the next frame's end
    Mark("eof2");
  };
  engine::StartRoutine(body(), Owner());
  Runtime::Step(0.1);
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("draw@1", "eof1@1", "draw@2", "eof2@2"));
}

TEST_F(RoutineTest, ConditionWaitsGoOnAtOnceOrWhenTheConditionTurns) {
  bool ready = false;
  auto body = [&]() -> Routine {
    // A condition that already holds does not suspend, so "already" is logged in frame 0, still
    // inside StartRoutine.
    co_await engine::WaitUntil([] { return true; });
    Mark("already");
    co_await engine::WaitUntil([&] { return ready; });
    Mark("until");
    co_await engine::WaitWhile([&] { return ready; });
    Mark("while");
  };
  engine::StartRoutine(body(), Owner());
  Runtime::StepFrames(3, 0.1);
  // Changed between steps, so the next frame is the first that can see it: frames 1 to 3 poll
  // false, frame 4 polls true. Clearing it again releases the WaitWhile in frame 5.
  ready = true;
  Runtime::Step(0.1);
  ready = false;
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("already@0", "until@4", "while@5"));
}

TEST_F(RoutineTest, RoutineWaitingOnAnotherResumesWhenItEnds) {
  engine::Component* owner = Owner();
  auto child = [this]() -> Routine {
    co_await engine::NextFrame();
    co_await engine::NextFrame();
    Mark("child end");
  };
  // The first child starts in frame 0 and its two waits end in frame 2, where the parent goes on
  // in the same frame. The nested child starts there, waits through frames 3 and 4, and the parent
  // again continues in the frame the child ends.
  auto parent = [&, this]() -> Routine {
    Mark("parent start");
    co_await owner->StartRoutine(child());
    Mark("parent after handle");
    co_await child();  // nested: runs inline as a step of the parent
    Mark("parent after nested");
  };
  engine::RoutineHandle handle = owner->StartRoutine(parent());
  Runtime::StepFrames(5, 0.1);
  EXPECT_THAT(log_, ElementsAre("parent start@0", "child end@2", "parent after handle@2", "child end@4",
                                "parent after nested@4"));
  EXPECT_FALSE(handle.Running());
}

TEST_F(RoutineTest, WaitingOnAStoppedRoutineGoesOn) {
  engine::Component* owner = Owner();
  auto forever = []() -> Routine {
    for (;;) co_await engine::NextFrame();
  };
  engine::RoutineHandle endless = owner->StartRoutine(forever());
  auto waiter = [&, this]() -> Routine {
    co_await endless;
    Mark("released");
  };
  owner->StartRoutine(waiter());
  Runtime::Step(0.1);
  // Stopping resumes the waiter within this call. No Step follows, and the log already holds
  // "released@1".
  owner->StopRoutine(endless);
  EXPECT_THAT(log_, ElementsAre("released@1"));
}

TEST_F(RoutineTest, StopAllLeavesNothingRunningAndReleasesLocals) {
  engine::Component* owner = Owner();
  int gone = 0;
  int resumed = 0;
  auto body = [&](double seconds) -> Routine {
    Local local(&gone);
    co_await engine::WaitForSeconds(seconds);
    ++resumed;
  };
  // The inner routine is run by the outer one and has no handle of its own, so stopping the outer
  // one must release the locals of both.
  auto nested = [&]() -> Routine {
    Local outer(&gone);
    co_await body(5);
  };
  std::vector<engine::RoutineHandle> handles{owner->StartRoutine(body(1)), owner->StartRoutine(body(2)),
                                             owner->StartRoutine(nested()), owner->Invoke(0.5, [&] { ++resumed; })};
  Runtime::Step(0.1);
  owner->StopAllRoutines();
  // The delayed call holds no Local and so is not in the count: body(1), body(2), the nested
  // body(5) and outer make 4.
  EXPECT_EQ(gone, 4);  // three bodies' locals and the nested parent's
  for (const auto& h : handles) EXPECT_FALSE(h.Running());
  // Six seconds, which is past the longest wait of 5 s, so anything left alive would have raised
  // resumed.
  Runtime::StepFrames(60, 0.1);
  EXPECT_EQ(resumed, 0);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
}

TEST_F(RoutineTest, RoutineThatStopsItsOwnComponentRunsOnToItsNextWait) {
  engine::Component* owner = Owner();
  int gone = 0;
  auto body = [&, this]() -> Routine {
    Local local(&gone);
    co_await engine::NextFrame();
    // The coroutine is executing at this point and its frame cannot be destroyed under it. The
    // stop takes effect at the next co_await, where the frame and its Local are released.
    owner->StopAllRoutines();
    Mark("still running");
    co_await engine::WaitUntil([] { return true; });  // ready, yet a stopped routine goes no further
    Mark("never");
  };
  engine::RoutineHandle h = owner->StartRoutine(body());
  auto other = [this]() -> Routine {
    co_await engine::WaitForSeconds(10);
    Mark("other never");
  };
  owner->StartRoutine(other());
  Runtime::StepFrames(3, 0.1);
  EXPECT_THAT(log_, ElementsAre("still running@1"));
  EXPECT_EQ(gone, 1);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, DestroyingOrDeactivatingTheOwnerCancelsItsRoutines) {
  int gone = 0;
  auto body = [&, this](std::string name) -> Routine {
    // name is a by-value parameter, so each routine keeps its own copy in the coroutine frame
    // across the wait.
    Local local(&gone);
    co_await engine::WaitForSeconds(1);
    Mark(name);
  };
  engine::Component* doomed = Owner("doomed");
  engine::Component* hidden = Owner("hidden");
  engine::Component* disabled = Owner("disabled");
  engine::RoutineHandle h1 = doomed->StartRoutine(body("doomed"));
  engine::RoutineHandle h2 = hidden->StartRoutine(body("hidden"));
  disabled->StartRoutine(body("disabled"));
  Runtime::Step(0.1);
  engine::Destroy(doomed->Owner());
  EXPECT_TRUE(h1.Running());  // the destroy is deferred to the end of the frame
  // Unlike Destroy, deactivation acts at once: h2 has stopped before the next Step.
  hidden->Owner()->SetActive(false);
  EXPECT_FALSE(h2.Running());
  disabled->SetEnabled(false);  // only deactivation or destruction stops routines
  Runtime::Step(0.1);
  EXPECT_FALSE(h1.Running());
  // The locals of "doomed" and "hidden". The third routine is still waiting and releases its own
  // when it finishes.
  EXPECT_EQ(gone, 2);
  Runtime::StepFrames(10, 0.1);
  // Ten steps of 0.1 s complete the 1 s wait in frame 10, counted from its start in frame 0 and
  // not delayed by the disabling after frame 1.
  EXPECT_THAT(log_, ElementsAre("disabled@10"));
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnerMidWaitIsSafe) {
  engine::Component* owner = Owner();
  int gone = 0;
  auto body = [&, this]() -> Routine {
    Local local(&gone);
    co_await engine::NextFrame();
    engine::Destroy(owner->Owner());
    Mark("destroy asked");
    // Destroy only takes effect at the end of the frame, so the routine gets as far as this wait
    // and is cancelled while suspended in it.
    co_await engine::WaitForSeconds(1);
    Mark("never");
  };
  owner->StartRoutine(body());
  // Twenty frames are 2 s, enough for the 1 s wait to run out if it had survived its owner.
  Runtime::StepFrames(20, 0.1);
  EXPECT_THAT(log_, ElementsAre("destroy asked@1"));
  EXPECT_EQ(gone, 1);
  EXPECT_EQ(engine::Scene::RootCount(), 0u);
}

TEST_F(RoutineTest, ConditionThatDeactivatesItsOwnerIsSafe) {
  engine::Component* owner = Owner();
  int gone = 0;
  std::string big(100, 'c');  // held on the heap by the condition
  auto body = [&, this]() -> Routine {
    Local local(&gone);
    auto condition = [&, big] {
      owner->Owner()->SetActive(false);  // stops this very routine while its condition runs
      // Reads a capture after the routine has been stopped. The scheduler must therefore keep the
      // condition alive until the call returns, or this would touch a freed string. The answer is
      // true, yet the routine must not go on.
      return !big.empty();
    };
    co_await engine::WaitUntil(condition);
    Mark("never");
  };
  owner->StartRoutine(body());
  Runtime::StepFrames(2, 0.1);
  EXPECT_THAT(log_, ElementsAre());
  EXPECT_EQ(gone, 1);
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectIsRefused) {
  engine::LogCapture capture;
  engine::Component* owner = Owner("sleeper");
  owner->Owner()->SetActive(false);
  bool ran = false;
  auto body = [&]() -> Routine {
    ran = true;
    co_return;
  };
  // Calling body() only creates the routine; its first line runs when StartRoutine accepts it.
  // That is why ran stays false, and why the refusal shows as a handle that tests false.
  EXPECT_FALSE(owner->StartRoutine(body()));
  EXPECT_FALSE(ran);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "refused to start on \"sleeper\""));
}

TEST_F(RoutineTest, ExceptionEndsTheRoutineAndIsLogged) {
  engine::LogCapture capture;
  auto body = [this]() -> Routine {
    co_await engine::NextFrame();
    // The exception must be caught by the scheduler: if it left Step, the checks below would not
    // be reached.
    throw std::runtime_error("broken step");
    Mark("never");
  };
  engine::RoutineHandle h = engine::StartRoutine(body(), Owner());
  Runtime::Step(0.1);
  EXPECT_FALSE(h.Running());
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "broken step"));
}

// A per-frame check of what other threads record runs in every frame that runs but keeps no loop awake;
// a wake from another thread reaches the loop's wake hook.
TEST_F(RoutineTest, AWaitForTheNextFrameWhenAwakeRunsEachFrameButKeepsNothingAwake) {
  int checks = 0;
  auto checker = [&]() -> Routine {
    for (;;) {
      co_await engine::NextFrameWhenAwake();
      ++checks;
    }
  };
  engine::RoutineHandle h = Owner()->StartRoutine(checker());
  Runtime::Step(0.1);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  Runtime::StepFrames(3, 0.1);
  // One check in the first step and three in the next three.
  EXPECT_EQ(checks, 4);
  auto polled = [&]() -> Routine { co_await engine::NextFrame(); };
  Owner("polled")->StartRoutine(polled());
  EXPECT_TRUE(Runtime::IsWaitingOnTime());  // a plain next-frame wait still does

  // Atomic because the hook may run on the thread that calls WakeMainThread.
  std::atomic<int> wakes{0};
  engine::SetMainThreadWakeHook([&] { ++wakes; });
  std::thread recorder([] { engine::WakeMainThread(); });
  recorder.join();
  // The hook refers to the local wakes, so it is removed before the test returns.
  engine::SetMainThreadWakeHook(nullptr);
  EXPECT_EQ(wakes.load(), 1);
  Owner()->StopRoutine(h);
}

TEST_F(RoutineTest, DelayedCallsRunNextFrameAtTheEarliestAndCanBeCancelled) {
  engine::Component* owner = Owner();
  owner->Invoke(0, [this] { Mark("zero"); });
  owner->Invoke(0.3, [this] { Mark("later"); });
  engine::RoutineHandle cancelled = owner->Invoke(0.2, [this] { Mark("cancelled"); });
  engine::Component* other = Owner("other");
  other->Invoke(0, [this] { Mark("foreign"); });
  // The cancelled call was due in frame 2, between "foreign@1" and "later@3", so it would show in
  // the list if it still ran.
  owner->CancelInvoke(cancelled);
  // StopRoutine acts only on the component's own routines. This handle belongs to other, so the
  // call still runs in frame 1.
  owner->StopRoutine(other->Invoke(0.1, [this] { Mark("not ours to stop"); }));
  EXPECT_THAT(log_, ElementsAre());
  Runtime::StepFrames(3, 0.1);
  EXPECT_THAT(log_, ElementsAre("zero@1", "foreign@1", "not ours to stop@1", "later@3"));
}

TEST_F(RoutineTest, AsyncOperationResumesInALaterFrame) {
  engine::AsyncOperation op;
  auto body = [&, this]() -> Routine {
    co_await op;
    Mark("loaded");
  };
  engine::StartRoutine(body(), Owner());
  // The worker completes a copy of op, and the original reports it below: copies share one state.
  // Posting leaves the completion to the main thread's queue, so joining the worker does not yet
  // make the operation done.
  std::thread worker([op] { engine::PostToMainThread([op] { op.Complete(); }); });
  worker.join();
  EXPECT_TRUE(Runtime::IsWaitingOnTime());
  Runtime::Step(0.1);  // the completion is delivered at the end of this frame
  EXPECT_TRUE(op.IsDone());
  EXPECT_THAT(log_, ElementsAre());
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("loaded@2"));
}

// An awaiter of another library's making: it keeps the handle it is given and resumes it when told to.
struct Doorbell {
  std::coroutine_handle<>* slot;
  int answer;
  bool await_ready() const { return false; }
  void await_suspend(std::coroutine_handle<> h) const { *slot = h; }
  int await_resume() const { return answer; }
};

TEST_F(RoutineTest, ForeignAwaiterResumesThroughTheScheduler) {
  std::coroutine_handle<> held;
  int got = 0;
  auto body = [&, this]() -> Routine {
    got = co_await Doorbell{&held, 42};
    Mark("rung");
  };
  engine::RoutineHandle h = engine::StartRoutine(body(), Owner());
  // Fatal on failure, because resuming a null handle is undefined behaviour.
  ASSERT_TRUE(held);
  // A frame passes without the bell being rung, and the routine must stay suspended. This also
  // puts the resumption in frame 2.
  Runtime::Step(0.1);
  std::thread ringer([&] { held.resume(); });  // even from another thread, the routine goes on in a frame
  ringer.join();
  EXPECT_THAT(log_, ElementsAre());
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("rung@2"));
  EXPECT_EQ(got, 42);
  EXPECT_FALSE(h.Running());
}

TEST_F(RoutineTest, ForeignAwaiterThatAnswersAfterTheRoutineWasStoppedIsHarmless) {
  std::coroutine_handle<> held;
  int gone = 0;
  auto body = [&, this]() -> Routine {
    Local local(&gone);
    co_await Doorbell{&held, 1};
    Mark("never");
  };
  engine::RoutineHandle h = engine::StartRoutine(body(), Owner());
  // Destroys the coroutine and its Local right away, while held still points at something that can
  // be resumed.
  h.Stop();
  EXPECT_EQ(gone, 1);
  held.resume();  // the stand-in, not the destroyed routine
  Runtime::StepFrames(2, 0.1);
  EXPECT_THAT(log_, ElementsAre());
}

TEST_F(RoutineTest, IdleWhenNothingWaitsOnTime) {
  engine::Component* owner = Owner();
  Runtime::Step(0.1);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  engine::AsyncOperation never;
  auto onHandle = [&]() -> Routine { co_await never; };
  // A routine waiting on an unfinished operation counts as waiting on time, although no timer is
  // involved.
  owner->StartRoutine(onHandle());
  EXPECT_TRUE(Runtime::IsWaitingOnTime());
  owner->StopAllRoutines();
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  bool moving = true;
  // The check reads moving through a reference each time the question is asked, so no frame has to
  // run between the changes below.
  const int check = Runtime::AddActivityCheck([&] { return moving; });
  EXPECT_TRUE(Runtime::IsWaitingOnTime());
  moving = false;
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  // Removed before moving goes out of scope.
  Runtime::RemoveActivityCheck(check);
}

}  // namespace
}  // namespace scene_test
