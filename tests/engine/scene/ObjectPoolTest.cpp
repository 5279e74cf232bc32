/*
 * Follows instances through an ObjectPool: Spawn reuses a returned one or asks the template for a
 * new one, and Despawn switches it off and parks it under the pool's inactive holder. The pool
 * does not have its instances to itself, since a destroyed parent, a scene reset or a direct
 * Destroy can take them away, and several tests check that it then forgets them. The last ones
 * return cells from OnDisable and OnDestroy, while the scene is still walking the list's children.
 */
#include <gmock/gmock.h>

#include <algorithm>

#include "Recorder.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"

namespace scene_test {
namespace {
using ::testing::ElementsAre;
using engine::GameObject;
using engine::ObjectPool;
using engine::Runtime;
using engine::Scene;

class ObjectPoolTest : public SceneTest {
 protected:
  // Counts calls to the template, which tells a newly made instance from a reused one.
  int made_ = 0;
  ObjectPool pool_{[this](GameObject* parent) {
                     ++made_;
                     GameObject* cell = GameObject::Create("Cell", parent);
                     cell->AddComponent<Recorder>(&log_, "cell");
                     return cell;
                   },
                   "CellPool"};
};

TEST_F(ObjectPoolTest, GivenBackInstancesAreReused) {
  GameObject* list = GameObject::Create("List");
  GameObject* first = pool_.Spawn(list);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Parent(), list);
  EXPECT_TRUE(first->ActiveInHierarchy());
  EXPECT_EQ(pool_.CountActive(), 1u);
  log_.clear();
  EXPECT_TRUE(pool_.Despawn(first));
  EXPECT_THAT(log_, ElementsAre("cell.OnDisable"));
  EXPECT_FALSE(first->ActiveSelf());
  // Leaving the list matters as well as switching off: a parked cell would otherwise be destroyed
  // together with its old parent.
  EXPECT_EQ(first->Parent(), pool_.Holder());
  EXPECT_FALSE(pool_.Holder()->ActiveSelf());
  EXPECT_EQ(pool_.CountInactive(), 1u);
  log_.clear();
  GameObject* again = pool_.Spawn(list);
  EXPECT_EQ(again, first);
  EXPECT_EQ(made_, 1);
  EXPECT_THAT(log_, ElementsAre("cell.OnEnable"));
  // The first cell is in use again and nothing is parked, so the template has to run a second
  // time.
  GameObject* second = pool_.Spawn(list);
  EXPECT_NE(second, first);
  EXPECT_EQ(made_, 2);
  EXPECT_EQ(list->Child(1), second);  // spawned as the last child
}

TEST_F(ObjectPoolTest, ForeignAndRepeatedGiveBacksAreRefused) {
  engine::LogCapture capture;
  GameObject* stranger = GameObject::Create("Stranger");
  EXPECT_FALSE(pool_.Despawn(stranger));
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "refused to take back \"Stranger\""));
  GameObject* cell = pool_.Spawn(nullptr);
  EXPECT_TRUE(pool_.Despawn(cell));
  // Taking the same cell twice would list it twice as free, and two later Spawns could then hand
  // out one object to two owners.
  EXPECT_FALSE(pool_.Despawn(cell));
  EXPECT_EQ(pool_.CountInactive(), 1u);
  EXPECT_TRUE(stranger->ActiveSelf());
}

TEST_F(ObjectPoolTest, InstanceDestroyedElsewhereIsForgotten) {
  GameObject* list = GameObject::Create("List");
  pool_.Spawn(list);
  pool_.Spawn(list);
  engine::Destroy(list);  // takes both instances with it
  // Destroy takes effect at the end of a frame, so a step is needed before the objects are gone.
  Runtime::Step(0.1);
  EXPECT_EQ(pool_.CountActive(), 0u);
  GameObject* kept = pool_.Spawn(nullptr);
  pool_.Despawn(kept);
  engine::Destroy(kept);
  EXPECT_NE(pool_.Spawn(nullptr), kept);  // a doomed instance is not handed out again
  Runtime::Step(0.1);
  EXPECT_EQ(pool_.CountInactive(), 0u);
  // Two cells went with the list, the third was kept and then destroyed, and the fourth replaced
  // it.
  EXPECT_EQ(made_, 4);
}

TEST_F(ObjectPoolTest, PrewarmDespawnAllAndClear) {
  pool_.Prewarm(3);
  EXPECT_EQ(made_, 3);
  EXPECT_EQ(pool_.CountInactive(), 3u);
  GameObject* list = GameObject::Create("List");
  // Three spawns use up the prewarmed cells and the fourth needs a new one, so made_ goes from 3
  // to 4.
  for (int i = 0; i < 4; ++i) pool_.Spawn(list);
  EXPECT_EQ(made_, 4);
  pool_.DespawnAll();
  EXPECT_EQ(list->ChildCount(), 0u);
  EXPECT_EQ(pool_.CountInactive(), 4u);
  pool_.Clear();
  Runtime::Step(0.1);
  EXPECT_EQ(pool_.CountInactive(), 0u);
  EXPECT_EQ(pool_.Holder()->ChildCount(), 0u);
}

TEST_F(ObjectPoolTest, SurvivesASceneReset) {
  pool_.Despawn(pool_.Spawn(nullptr));
  // The reset destroys the holder and the parked cell behind the pool's back. The next Spawn must
  // make a fresh cell instead of returning the dead one.
  engine::Scene::ResetForTests();
  EXPECT_EQ(pool_.CountInactive(), 0u);
  GameObject* fresh = pool_.Spawn(nullptr);
  ASSERT_NE(fresh, nullptr);
  EXPECT_TRUE(pool_.Despawn(fresh));
  EXPECT_EQ(fresh->Parent(), pool_.Holder());
  // The holder destroyed by someone else: a new one takes over, and the old one's end leaves it alone.
  engine::Destroy(pool_.Holder());
  // The parked cell is a child of the doomed holder and so doomed with it, which is why Spawn
  // cannot return it.
  GameObject* next = pool_.Spawn(nullptr);
  EXPECT_NE(next, fresh);
  pool_.Despawn(next);
  GameObject* holder = pool_.Holder();
  // The old holder really goes in this step. Its end must not clear the new holder or the cell
  // parked there.
  Runtime::Step(0.1);
  EXPECT_EQ(pool_.Holder(), holder);
  EXPECT_EQ(pool_.CountInactive(), 1u);
  EXPECT_EQ(pool_.Spawn(nullptr), next);
}

// A list that gives its cells back to the pool when it is hidden or destroyed.
class CellList : public engine::Component {
 public:
  CellList(ObjectPool* pool, bool onDisable) : pool_(pool), onDisable_(onDisable) {}
  std::vector<GameObject*> cells;

 protected:
  void OnDisable() override {
    if (onDisable_) GiveBack();
  }
  void OnDestroy() override { GiveBack(); }

 private:
  // Clearing the list makes a second call harmless: with onDisable_ set, destroying an active list
  // calls this from OnDisable and again from OnDestroy, and the second call finds nothing to
  // return.
  void GiveBack() {
    for (auto* c : cells) pool_->Despawn(c);
    cells.clear();
  }
  ObjectPool* pool_;
  bool onDisable_;
};

TEST_F(ObjectPoolTest, ListThatGivesItsCellsBackWhenHiddenLeavesTheRestConsistent) {
  GameObject* list = GameObject::Create("List");
  auto* cells = list->AddComponent<CellList>(&pool_, true);
  for (int i = 0; i < 3; ++i) cells->cells.push_back(pool_.Spawn(list));
  GameObject* footer = GameObject::Create("Footer", list);  // after the cells, which leave mid-walk
  footer->AddComponent<Recorder>(&log_, "footer");
  Runtime::Step(0.1);
  log_.clear();
  // Each Despawn removes a child while the scene is passing the change down to the children. The
  // exact counts below catch a footer that is skipped and a cell that is told twice.
  list->SetActive(false);
  EXPECT_EQ(pool_.CountInactive(), 3u);
  EXPECT_FALSE(footer->ActiveInHierarchy());
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "footer.OnDisable"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "cell.OnDisable"), 3);
}

TEST_F(ObjectPoolTest, ListThatGivesItsCellsBackWhenDestroyedKeepsThemAlive) {
  GameObject* list = GameObject::Create("List");
  // With false the cells go back only in OnDestroy, when the list and its children are already
  // marked as destroyed. Taking them back has to lift that mark, or the pool would hold cells it
  // could not hand out.
  auto* cells = list->AddComponent<CellList>(&pool_, false);
  for (int i = 0; i < 3; ++i) cells->cells.push_back(pool_.Spawn(list));
  GameObject* first = cells->cells.front();
  Runtime::Step(0.1);
  log_.clear();
  engine::Destroy(list);
  EXPECT_TRUE(first->IsDestroyed());  // doomed with its parent, for now
  Runtime::Step(0.1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "cell.OnDestroy"), 0);
  EXPECT_EQ(pool_.CountInactive(), 3u);
  EXPECT_EQ(Scene::Find("List"), nullptr);
  GameObject* reused = pool_.Spawn(nullptr);
  EXPECT_FALSE(reused->IsDestroyed());
  log_.clear();
  Runtime::Step(0.1);
  EXPECT_THAT(log_, ElementsAre("cell.Update", "cell.LateUpdate"));  // started long ago, not again
}

TEST_F(ObjectPoolTest, TemplateThatFailsIsLogged) {
  engine::LogCapture capture;
  // The template returns null every time, and Spawn must pass that on as null with an error in the
  // log.
  ObjectPool broken(std::make_shared<engine::FunctionTemplate>([](GameObject*) { return nullptr; }), "Broken");
  EXPECT_EQ(broken.Spawn(nullptr), nullptr);
  EXPECT_TRUE(capture.Contains(engine::LogLevel::Error, "ObjectPool Broken: the template made no instance"));
}

}  // namespace
}  // namespace scene_test
