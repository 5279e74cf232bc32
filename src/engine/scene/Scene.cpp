/*
 * Holds the life cycle of components and objects, and the scene-wide lookups on top of it.
 * RefreshActive carries an activity change down the tree and makes components live or dead; live
 * ones sit in the update list, which the start, update, focus and quit passes walk by index.
 * Destroys are queued and carried out by ProcessDestroys, so callbacks may change the tree while a
 * pass runs. List entries are therefore emptied first and closed up later, once no pass is under
 * way.
 */
#include "engine/scene/Scene.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Resources.h"
#include "engine/scene/World.h"

namespace engine {
namespace detail {
namespace {
std::unique_ptr<World>& Current() {
  static std::unique_ptr<World> world;
  return world;
}
}  // namespace

namespace {
// A callback that throws is logged and the frame goes on, as it does for every other component: an
// exception must not leave the loop half-way through a frame.
template <class F>
void Guarded(const char* what, const Component* c, F&& f) {
  // The component's owner and name are read again after a throw, so the component must outlive its
  // own callback.
  try {
    f();
  } catch (const std::exception& e) {
    LogError(std::string("Scene: ") + what + " of \"" + (c->Owner() ? c->Owner()->Name() : std::string()) +
             "\" threw: " + e.what());
  } catch (...) {
    LogError(std::string("Scene: ") + what + " of \"" + (c->Owner() ? c->Owner()->Name() : std::string()) +
             "\" threw an unknown exception");
  }
}
}  // namespace

World::World() : root(new GameObject("<scene>", nullptr)) {
  // The root counts as active whatever its parent, and the flag is set directly because no
  // callbacks are due; top-level objects take their activity from it.
  root->isSceneRoot_ = true;
  root->activeInHierarchy_ = true;
  updateList.reserve(256);
  destroyObjects.reserve(64);
  destroyComponents.reserve(64);
  routines.reserve(64);
  tweens.reserve(64);
}

World::~World() = default;

World& World::Get() {
  auto& world = Current();
  if (!world) world = std::make_unique<World>();
  return *world;
}

void World::Replace() {
  auto& world = Current();
  if (world) {
    // The old world is torn down while Get still returns it, so callbacks reach the tree that is
    // going away and not its successor.
    world->TearDown();
    world.reset();
  }
  world = std::make_unique<World>();
}

void World::AwakeIfNeeded(Component* c) {
  if (c->awoken_ || c->destroyDone_) return;
  // Set before the call, so an Awake that leads back here does not run twice, and one that throws
  // is not tried again.
  c->awoken_ = true;
  Guarded("Awake", c, [c] { c->Awake(); });
}

void World::AddToUpdate(Component* c) {
  // The component remembers its index, which lets RemoveFromUpdate find the entry without a
  // search.
  c->updateSlot_ = static_cast<int32_t>(updateList.size());
  updateList.push_back(c);
}

void World::RemoveFromUpdate(Component* c) {
  if (c->updateSlot_ >= 0 && static_cast<size_t>(c->updateSlot_) < updateList.size() &&
      updateList[c->updateSlot_] == c) {
    // The entry is emptied, not erased: a pass may be walking the list by index, and erasing would
    // shift components past it. CompactUpdateList closes the holes.
    updateList[c->updateSlot_] = nullptr;
    ++updateHoles;
  }
  c->updateSlot_ = -1;
}

void World::CompactUpdateList() {
  if (updateHoles == 0) return;
  size_t out = 0;
  for (size_t i = 0; i < updateList.size(); ++i) {
    Component* c = updateList[i];
    if (!c) continue;
    // Order is kept and each moved component learns its new index: with A, a hole and B, B goes
    // from slot 2 to slot 1.
    c->updateSlot_ = static_cast<int32_t>(out);
    updateList[out++] = c;
  }
  updateList.resize(out);
  updateHoles = 0;
}

void World::GoLive(Component* c) {
  if (c->live_ || c->destroyDone_) return;
  c->live_ = true;
  AddToUpdate(c);
  // Counted only for a component that has not had Start, and before OnEnable, so that a count is
  // already there if the callback disables the component again.
  if (!c->started_) ++pendingStarts;
  Guarded("OnEnable", c, [c] { c->OnEnable(); });
}

void World::GoDead(Component* c) {
  if (!c->live_) return;
  // Cleared before OnDisable, so a callback that leads back here finds nothing left to do.
  c->live_ = false;
  RemoveFromUpdate(c);
  Guarded("OnDisable", c, [c] { c->OnDisable(); });
}

void World::RefreshActive(GameObject* object, bool parentActive) {
  const bool should = object->isSceneRoot_ || (parentActive && object->activeSelf_);
  // An unchanged state ends the recursion: everything below depends on this flag and is already up
  // to date.
  if (should == object->activeInHierarchy_) return;
  object->activeInHierarchy_ = should;
  if (should) {
    // The size is read again on each turn, because Awake and OnEnable may add components to this
    // object.
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component* c = object->components_[i].get();
      if (c->destroyed_) continue;
      AwakeIfNeeded(c);
      if (!object->activeInHierarchy_) return;  // a callback deactivated it again
      if (c->enabled_ && !c->destroyed_) GoLive(c);
      if (!object->activeInHierarchy_) return;
    }
  } else {
    for (size_t i = 0; i < object->components_.size(); ++i) {
      Component* c = object->components_[i].get();
      GoDead(c);
      StopOwner(c);
      if (object->activeInHierarchy_) return;  // a callback activated it again
    }
    // Matching by object also takes the tweens owned by its components, since their owner records
    // the object as well.
    KillTweensOf(nullptr, object, object);
  }
  // Over a snapshot: a callback may move children away (a list giving its cells back to a pool).
  const size_t from = walk.size();
  for (const auto& child : object->children_) walk.push_back(child.get());
  const size_t to = walk.size();
  for (size_t i = from; i < to; ++i) {
    // If a callback flipped this object, the nested call has dealt with the children; break, not
    // return, so that the stack is still cut back.
    if (object->activeInHierarchy_ != should) break;
    GameObject* child = walk[i];
    if (child->parent_ == object) RefreshActive(child, object->activeInHierarchy_);
  }
  walk.resize(from);
}

void World::RunStarts() {
  // A Start may enable more components, which raises the count again and brings another pass. The
  // count only says that a pass is needed; started_ decides who gets Start.
  while (pendingStarts > 0) {
    pendingStarts = 0;
    for (size_t i = 0; i < updateList.size(); ++i) {
      Component* c = updateList[i];
      if (!c || c->started_ || c->destroyed_ || c->owner_->destroyed_) continue;
      c->started_ = true;
      Guarded("Start", c, [c] { c->Start(); });
    }
  }
}

void World::RunUpdates(bool late) {
  // Components that go live during the pass wait for the next one. One that was started earlier
  // and is re-enabled during Update joins at the end, so it misses this Update but gets LateUpdate
  // in the same frame.
  const size_t n = updateList.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList[i];
    if (!c || !c->started_ || c->destroyed_ || c->owner_->destroyed_) continue;
    if (late)
      Guarded("LateUpdate", c, [c] { c->LateUpdate(); });
    else
      Guarded("Update", c, [c] { c->Update(); });
  }
}

void World::SendFocus(bool focused) {
  const size_t n = updateList.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList[i];
    // There is no started_ test here, so a live component hears this even before its Start.
    if (c && !c->destroyed_ && !c->owner_->destroyed_)
      Guarded("OnApplicationFocus", c, [c, focused] { c->OnApplicationFocus(focused); });
  }
}

void World::SendQuit() {
  const size_t n = updateList.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updateList[i];
    if (c && !c->destroyed_ && !c->owner_->destroyed_)
      Guarded("OnApplicationQuit", c, [c] { c->OnApplicationQuit(); });
  }
}

namespace {
// Forgets queued destroys that point into the subtree about to be deleted.
void DropQueuedIn(GameObject* top, std::vector<GameObject*>& objects, std::vector<Component*>& components,
                  size_t fromObject) {
  // Runs before the subtree is deleted, since it follows owners and parents. Entries left in place
  // would point at freed memory; emptied ones are skipped by ProcessDestroys.
  for (size_t i = fromObject; i < objects.size(); ++i)
    if (objects[i] && (objects[i] == top || objects[i]->IsChildOf(top))) objects[i] = nullptr;
  for (auto& c : components)
    if (c && (c->Owner() == top || c->Owner()->IsChildOf(top))) c = nullptr;
}
}  // namespace

void World::DestroyCallbacks(GameObject* object) {
  for (size_t i = 0; i < object->components_.size(); ++i) {
    Component* c = object->components_[i].get();
    if (c->destroyDone_) continue;
    GoDead(c);
    StopOwner(c);
    c->destroyed_ = true;
    c->destroyDone_ = true;
    // A component that never had Awake gets no OnDestroy. The flags above are already set, so it
    // cannot go live again from inside the callback.
    if (c->awoken_) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
  }
  const size_t from = walk.size();
  for (const auto& child : object->children_) walk.push_back(child.get());
  const size_t to = walk.size();
  for (size_t i = from; i < to; ++i)
    if (walk[i]->parent_ == object) DestroyCallbacks(walk[i]);
  walk.resize(from);
}

void World::DestroyTree(GameObject* object) {
  // OnDisable for what is live.
  if (object->activeInHierarchy_) {
    const bool keep = object->activeSelf_;
    // Switching activeSelf_ off for a moment makes RefreshActive treat the whole tree as
    // deactivated and send OnDisable; the object's own setting is then put back.
    object->activeSelf_ = false;
    RefreshActive(object, true);
    object->activeSelf_ = keep;
  }
  // OnDestroy, parents before children, so that a parent can still give its children back to a pool:
  // whatever a callback moves out from under the object lives on.
  DestroyCallbacks(object);
  // What is under it now is deleted: close it to newcomers, then unlink it from routines, tweens and the
  // update list.
  object->ForEachInTree([](GameObject& o) {
    // The flags go up over the whole subtree before anything is unlinked, so code run by a stopped
    // routine or killed tween finds every node already closed.
    o.deleting_ = true;
    o.destroyed_ = true;
    for (auto& c : o.components_) {
      c->destroyed_ = true;
      c->destroyDone_ = true;
    }
  });
  object->ForEachInTree([this](GameObject& o) {
    // By index: a routine's locals or a tween's OnKill run from here and may add to the object.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component* c = o.components_[i].get();
      if (c->live_) {
        c->live_ = false;
        RemoveFromUpdate(c);
      }
      StopOwner(c);
      KillTweensOf(c, nullptr, &o);
    }
    KillTweensOf(&o, &o, &o);
  });
}

void World::ProcessDestroys() {
  if (processingDestroys) return;  // a callback of a destroy asked for a flush: the loop below covers it
  processingDestroys = true;
  // Callbacks may queue further destroys of either kind, so this repeats until both queues stay
  // empty.
  while (!destroyComponents.empty() || !destroyObjects.empty()) {
    for (size_t i = 0; i < destroyComponents.size(); ++i) {
      Component* c = destroyComponents[i];
      if (!c) continue;
      destroyComponents[i] = nullptr;
      if (!c->destroyDone_) {
        GoDead(c);
        StopOwner(c);
        KillTweensOf(c, nullptr, c->owner_);
        c->destroyDone_ = true;
        if (c->awoken_) Guarded("OnDestroy", c, [c] { c->OnDestroy(); });
        // OnDisable ran before destroyDone_ was set and may have made the component live again.
        // That is undone without a second OnDisable, and whatever routines or tweens the callbacks
        // started are stopped below.
        if (c->live_) {
          c->live_ = false;
          RemoveFromUpdate(c);
        }
        StopOwner(c);
        KillTweensOf(c, nullptr, c->owner_);
      }
      GameObject* owner = c->owner_;
      auto& list = owner->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
      if (it != list.end()) list.erase(it);
    }
    destroyComponents.clear();
    for (size_t i = 0; i < destroyObjects.size(); ++i) {
      GameObject* o = destroyObjects[i];
      if (!o) continue;
      destroyObjects[i] = nullptr;
      DestroyTree(o);
      DropQueuedIn(o, destroyObjects, destroyComponents, i + 1);
      // Read after the callbacks, which may have moved the object. For a top-level object this is
      // the hidden root, although Parent() reports null.
      GameObject* parent = o->parent_;
      auto& siblings = parent->children_;
      auto it = std::find_if(siblings.begin(), siblings.end(), [o](const auto& p) { return p.get() == o; });
      if (it != siblings.end()) siblings.erase(it);  // deletes the subtree
    }
    destroyObjects.clear();
  }
  processingDestroys = false;
}

void World::TearDown() {
  // Cancel every routine first, so none resumes when the one it waits for goes.
  for (auto& r : routines) r->cancelled = true;
  for (size_t i = 0; i < routines.size(); ++i) Stop(routines[i].get());
  ClearTweens();
  // Again while callbacks of the teardown make new top-level objects (a pool's holder), a few rounds at most.
  for (int round = 0; round < 4 && !root->children_.empty(); ++round) {
    for (size_t i = 0; i < root->children_.size(); ++i) Destroy(root->children_[i].get());
    ProcessDestroys();
  }
  for (size_t i = 0; i < routines.size(); ++i) Stop(routines[i].get());
  ClearTweens();
  CompactRoutines();
}

}  // namespace detail

GameObject* Scene::Root() { return detail::World::Get().root.get(); }

Vector2 Scene::CanvasSize() { return detail::World::Get().canvasSize; }

void Scene::SetCanvasSize(Vector2 size) {
  // The negated test refuses NaN as well as zero and negative sizes.
  if (!(size.x > 0 && size.y > 0)) {
    LogWarning("Scene: refused canvas size " + std::to_string(size.x) + " x " + std::to_string(size.y));
    return;
  }
  detail::World::Get().canvasSize = size;
}

GameObject* Scene::Find(std::string_view path) { return Root()->Find(path); }

namespace {
void CollectTagged(GameObject& o, std::string_view tag, bool includeInactive, std::vector<GameObject*>& out,
                   bool firstOnly) {
  // An inactive object ends the search of its branch, because nothing below it can be active in
  // the hierarchy.
  if (!includeInactive && !o.ActiveInHierarchy()) return;
  if (&o != Scene::Root() && !o.IsDestroyed() && o.CompareTag(tag)) out.push_back(&o);
  for (size_t i = 0; i < o.ChildCount(); ++i) {
    // The search goes parent first, then children in order, so the first hit is the topmost in
    // that order; out must start empty.
    if (firstOnly && !out.empty()) return;
    CollectTagged(*o.Child(i), tag, includeInactive, out, firstOnly);
  }
}
}  // namespace

GameObject* Scene::FindWithTag(std::string_view tag, bool includeInactive) {
  std::vector<GameObject*> out;
  CollectTagged(*Root(), tag, includeInactive, out, true);
  return out.empty() ? nullptr : out.front();
}

std::vector<GameObject*> Scene::FindGameObjectsWithTag(std::string_view tag, bool includeInactive) {
  std::vector<GameObject*> out;
  CollectTagged(*Root(), tag, includeInactive, out, false);
  return out;
}

void Scene::FlushDestroyed() {
  auto& world = detail::World::Get();
  if (world.inFrame) {
    LogError("Scene: FlushDestroyed refused inside a frame (destroys run at its end)");
    return;
  }
  world.ProcessDestroys();
  world.CompactUpdateList();
}

void Scene::TearDown() {
  // A resumed routine can be on the call stack outside a frame too, and replacing the world would
  // delete it while it runs.
  if (detail::World::Get().inFrame || detail::World::Get().routineResumeDepth > 0) {
    LogError("Scene: TearDown refused inside a frame or a routine");
    return;
  }
  // Worker results are waited for before the world goes, and the queue is cleared last, so that
  // completions meant for the old scene do not run in the new one.
  Resources::WaitForWorker();
  detail::World::Replace();
  ClearMainThreadQueue();
}

}  // namespace engine
