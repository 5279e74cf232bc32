/*
 * Pins down the order in which a scene calls its components, using recorders that append each
 * callback to a shared log. Changes made directly, such as SetActive, are checked in log_ at once,
 * while Frame() yields only the entries of the frame it runs. A frame goes through input and
 * dispatch hooks, Start, Update, animate hooks, LateUpdate and draw hooks, and destroys what was
 * queued at its end. The later tests break into that sequence with nested steps, exceptions and
 * hooks that change the hook list.
 */
#include <gmock/gmock.h>

#include <stdexcept>

#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Tween.h"

namespace scene_test {
namespace {
using ::testing::ElementsAre;
using engine::GameObject;

TEST_F(SceneTest, CallbacksRunInLifecycleOrder) {
  GameObject* obj = GameObject::Create("a");
  obj->AddComponent<Recorder>(&log_, "a");
  EXPECT_THAT(log_, ElementsAre("a.Awake", "a.OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.LateUpdate"));
  log_.clear();
  obj->SetActive(false);
  EXPECT_THAT(log_, ElementsAre("a.OnDisable"));
  EXPECT_THAT(Frame(), ElementsAre());
  obj->SetActive(true);
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.LateUpdate"));  // no second Awake or Start
  log_.clear();
  engine::Destroy(obj);
  EXPECT_THAT(log_, ElementsAre());  // deferred to the end of the frame
  EXPECT_THAT(Frame(), ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(engine::Scene::Find("a"), nullptr);
}

// ActiveSelf is the object's own switch, ActiveInHierarchy also needs every ancestor to be on.
// Awake waits for the second, so a component added under an inactive parent stays silent until the
// parent is activated.
TEST_F(SceneTest, InactiveParentHoldsBackAwakeUntilActivated) {
  GameObject* parent = GameObject::Create("parent");
  parent->SetActive(false);
  GameObject* child = GameObject::Create("child", parent);
  child->AddComponent<Recorder>(&log_, "c");
  EXPECT_FALSE(child->ActiveInHierarchy());
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_THAT(Frame(), ElementsAre());
  log_.clear();
  parent->SetActive(true);
  EXPECT_THAT(log_, ElementsAre("c.Awake", "c.OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("c.Start", "c.Update", "c.LateUpdate"));
  // Moving under an inactive object disables it too.
  GameObject* shelf = GameObject::Create("shelf");
  // The shelf is switched off before the child moves, so the move alone must cause the OnDisable.
  shelf->SetActive(false);
  log_.clear();
  child->SetParent(shelf);
  EXPECT_THAT(log_, ElementsAre("c.OnDisable"));
}

TEST_F(SceneTest, ObjectActivatedMidFrameStartsBeforeItsFirstUpdate) {
  GameObject* late = GameObject::Create("late");
  late->SetActive(false);
  late->AddComponent<Recorder>(&log_, "b");
  auto* a = GameObject::Create("a")->AddComponent<Recorder>(&log_, "a");
  Frame();
  // Awake and OnEnable run inside SetActive, in the middle of a's Update. The Start step of this
  // frame is already over, so b gets neither Update nor LateUpdate until the next frame has
  // started it.
  a->onUpdate = [&] { late->SetActive(true); a->onUpdate = nullptr; };
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "b.Awake", "b.OnEnable", "a.LateUpdate"));
  EXPECT_THAT(Frame(), ElementsAre("b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
}

TEST_F(SceneTest, ComponentMadeInStartStartsInTheSameFrame) {
  GameObject* obj = GameObject::Create("a");
  obj->AddComponent<Recorder>(&log_, "a");
  struct Spawner : engine::Component {
    Log* log;
    explicit Spawner(Log* l) : log(l) {}
    // The new component joins while the Start step is still running. That step has to pick up late
    // arrivals, or m would miss its first Update or get it before Start.
    void Start() override { GameObject::Create("made")->AddComponent<Recorder>(log, "m"); }
  };
  obj->AddComponent<Spawner>(&log_);
  EXPECT_THAT(Frame(), ElementsAre("a.Start", "m.Awake", "m.OnEnable", "m.Start", "a.Update", "m.Update",
                                   "a.LateUpdate", "m.LateUpdate"));
}

TEST_F(SceneTest, DisablingAComponentStopsItsUpdatesButNotStart) {
  GameObject* obj = GameObject::Create("a");
  auto* a = obj->AddComponent<Recorder>(&log_, "a");
  // Disabled before its first frame, the component has had no Start yet. Start is held back along
  // with the updates, and comes in the first frame after enabling.
  a->SetEnabled(false);
  EXPECT_FALSE(a->IsActiveAndEnabled());
  EXPECT_THAT(Frame(), ElementsAre());
  log_.clear();
  a->SetEnabled(true);
  EXPECT_THAT(log_, ElementsAre("a.OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("a.Start", "a.Update", "a.LateUpdate"));
  log_.clear();
  // Once started, switching off and on gives only the OnDisable and OnEnable pair; the frame after
  // it shows no second Start.
  a->SetEnabled(false);
  a->SetEnabled(true);
  EXPECT_THAT(log_, ElementsAre("a.OnDisable", "a.OnEnable"));
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.LateUpdate"));
}

TEST_F(SceneTest, ObjectThatDestroysItselfInUpdateGoesAtTheEndOfTheFrame) {
  GameObject* obj = GameObject::Create("self");
  auto* a = obj->AddComponent<Recorder>(&log_, "a");
  // b comes after a on the same object, so its Update is still due when a dooms them both.
  obj->AddComponent<Recorder>(&log_, "b");
  Frame();
  a->onUpdate = [&] { engine::Destroy(obj); };
  // b is skipped once its object is doomed; nothing runs LateUpdate; both hear OnDisable then OnDestroy.
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"));
  EXPECT_EQ(engine::Scene::RootCount(), 0u);
  EXPECT_THAT(Frame(), ElementsAre());
}

TEST_F(SceneTest, ChildThatDestroysItsParentInUpdateTakesTheWholeSubtree) {
  GameObject* parent = GameObject::Create("parent");
  parent->AddComponent<Recorder>(&log_, "p");
  GameObject* child = GameObject::Create("child", parent);
  auto* c = child->AddComponent<Recorder>(&log_, "c");
  // The sibling's turn comes after the child's Update. By then its parent is doomed, so s gets no
  // Update and appears only in the teardown.
  GameObject::Create("sibling", parent)->AddComponent<Recorder>(&log_, "s");
  Frame();
  c->onUpdate = [&] {
    engine::Destroy(parent);
    engine::Destroy(child);  // queued twice over: must not be destroyed twice
    // Three requests overlap here: the whole tree, a child within it, and a component of that
    // child. Each component may still hear OnDisable and OnDestroy only once.
    engine::Destroy(c);
  };
  Log frame = Frame();
  // The component queued on its own goes first; then the tree, disabled and destroyed parents first.
  EXPECT_THAT(frame, ElementsAre("p.Update", "c.Update", "c.OnDisable", "c.OnDestroy", "p.OnDisable",
                                 "s.OnDisable", "p.OnDestroy", "s.OnDestroy"));
  EXPECT_EQ(engine::Scene::Find("parent"), nullptr);
  EXPECT_THAT(Frame(), ElementsAre());
}

TEST_F(SceneTest, DestroyingOneComponentKeepsTheOthers) {
  GameObject* obj = GameObject::Create("a");
  auto* a = obj->AddComponent<Recorder>(&log_, "a");
  // A second component shows that destroying the first leaves the object and its other parts in
  // place.
  obj->AddComponent<Marker>();
  Frame();
  engine::Destroy(a);
  EXPECT_EQ(obj->GetComponent<Recorder>(), nullptr);  // hidden from lookups at once
  EXPECT_THAT(Frame(), ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(obj->ComponentCount(), 1u);
  EXPECT_NE(obj->GetComponent<Marker>(), nullptr);
}

TEST_F(SceneTest, ComponentThatNeverWokeGetsNoOnDestroy) {
  GameObject* sleeper = GameObject::Create("sleeper");
  // Switched off before the component is added, so Awake never runs. OnDestroy is the counterpart
  // of Awake, and a component that missed one must not get the other.
  sleeper->SetActive(false);
  sleeper->AddComponent<Recorder>(&log_, "z");
  engine::Destroy(sleeper);
  EXPECT_THAT(Frame(), ElementsAre());
  EXPECT_EQ(engine::Scene::RootCount(), 0u);
}

TEST_F(SceneTest, FocusAndQuitReachOnlyActiveEnabledComponents) {
  GameObject::Create("on")->AddComponent<Recorder>(&log_, "on");
  GameObject* off = GameObject::Create("off");
  off->AddComponent<Recorder>(&log_, "off");
  off->SetActive(false);
  // This object stays active and only its component is off, the other way to be left out besides
  // the inactive object above.
  GameObject::Create("disabled")->AddComponent<Recorder>(&log_, "dis")->SetEnabled(false);
  log_.clear();
  engine::Runtime::SendApplicationFocus(false);
  engine::Runtime::SendApplicationFocus(true);
  engine::Runtime::SendApplicationQuit();
  EXPECT_THAT(log_, ElementsAre("on.Blur", "on.Focus", "on.Quit"));
}

TEST_F(SceneTest, ResetForTestsTearsTheSceneDown) {
  GameObject::Create("a")->AddComponent<Recorder>(&log_, "a");
  Frame();
  log_.clear();
  // The teardown happens inside the call, without waiting for the end of a frame as Destroy does,
  // and the frame counter returns to zero.
  engine::Scene::ResetForTests();
  EXPECT_THAT(log_, ElementsAre("a.OnDisable", "a.OnDestroy"));
  EXPECT_EQ(engine::Scene::RootCount(), 0u);
  EXPECT_EQ(engine::Time::FrameCount(), 0);
}

TEST_F(SceneTest, StepInsideAFrameIsRefused) {
  engine::LogCapture capture;
  auto* a = GameObject::Create("a")->AddComponent<Recorder>(&log_, "a");
  // Step is called while the outer frame is still in its Update. The inner call must do nothing
  // but log, so the counter ends at 1 and not 2.
  a->onUpdate = [] { engine::Runtime::Step(1); };
  Frame();
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Step refused inside a frame"));
  EXPECT_EQ(engine::Time::FrameCount(), 1);
}

TEST_F(SceneTest, ThrowingCallbacksAreLoggedAndTheFrameGoesOn) {
  engine::LogCapture capture;
  auto* a = GameObject::Create("thrower")->AddComponent<Recorder>(&log_, "a");
  GameObject::Create("b")->AddComponent<Recorder>(&log_, "b");
  // Three kinds of callback fail in one frame: a hook, a tween setter and an Update. Each must be
  // caught on its own, so that one failure does not keep the others from running.
  engine::Runtime::AddHook(engine::FramePhase::Draw, [] { throw std::runtime_error("hook broke"); });
  float value = 0;
  engine::Tweens::To(nullptr, 0.f, 1.f, 1, [&](float v) {
    // Stored before the throw, so the check on value at the end proves that the setter was really
    // called.
    value = v;
    throw std::runtime_error("setter broke");
  });
  // a.Update still appears in the log because the recorder writes its entry before it calls this
  // function. The component also stays enabled: its LateUpdate runs in the same frame and its
  // Update in the next.
  a->onUpdate = [] { throw std::runtime_error("update broke"); };
  EXPECT_THAT(Frame(), ElementsAre("a.Start", "b.Start", "a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "Scene: Update of \"thrower\" threw: update broke"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "hook broke"));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "setter broke"));
  EXPECT_EQ(engine::Tweens::ActiveCount(), 0);  // the faulty tween ended
  EXPECT_FALSE(engine::Runtime::InFrame());
  EXPECT_THAT(Frame(), ElementsAre("a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"));  // next frame runs
  EXPECT_GT(value, 0.f);
}

TEST_F(SceneTest, FrameHooksRunInTheirPlaceInTheFrame) {
  GameObject::Create("a")->AddComponent<Recorder>(&log_, "a");
  using engine::FramePhase;
  using engine::Runtime;
  // The hooks are added in a different order from the one expected below, so the result can come
  // only from their phases and not from the order of the calls.
  Runtime::AddHook(FramePhase::Draw, [&] { log_.push_back("draw"); });
  Runtime::AddHook(FramePhase::Input, [&] { log_.push_back("input"); });
  Runtime::AddHook(FramePhase::Animate, [&] { log_.push_back("animate"); });
  const int dispatch = Runtime::AddHook(FramePhase::Dispatch, [&] { log_.push_back("dispatch"); });
  EXPECT_THAT(Frame(), ElementsAre("input", "dispatch", "a.Start", "a.Update", "animate", "a.LateUpdate", "draw"));
  Runtime::RemoveHook(dispatch);
  EXPECT_THAT(Frame(), ElementsAre("input", "a.Update", "animate", "a.LateUpdate", "draw"));
}

TEST_F(SceneTest, HookThatAddsHooksOrRemovesItselfIsSafe) {
  using engine::FramePhase;
  using engine::Runtime;
  int added = 0;
  int selfRuns = 0;
  // The id is known only after AddHook returns, so the hook captures this variable by reference
  // and reads it when it runs.
  int self = 0;
  std::string text(100, 'x');  // too big for std::function's own buffer: a moved hook would dangle
  Runtime::AddHook(FramePhase::Input, [&, text] {
    // Adding 64 hooks from inside a running one makes it likely that the list has to grow and move
    // its elements. The text is read afterwards, so it must still be intact then.
    if (added == 0)
      for (int i = 0; i < 64; ++i) Runtime::AddHook(FramePhase::Input, [&] { ++added; });
    log_.push_back(text.substr(0, 1));
  });
  self = Runtime::AddHook(FramePhase::Draw, [&] {
    ++selfRuns;
    Runtime::RemoveHook(self);
  });
  Frame();
  EXPECT_EQ(added, 0);  // hooks added during a phase run from the next frame
  EXPECT_THAT(Frame(), ElementsAre("x"));
  // Each of the 64 ran once in the second frame. If the adding hook ran ahead of them it read zero
  // again and added another 64, but those wait for a third frame, so the count cannot reach 128.
  EXPECT_EQ(added, 64);
  EXPECT_EQ(selfRuns, 1);
}

}  // namespace
}  // namespace scene_test
