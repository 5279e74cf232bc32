/*
 * Keeps the scene tree consistent while objects are created, moved, reordered, switched on or off
 * and marked for destruction. Each object owns its children, and top-level objects hang under a
 * scene root that Parent() hides. Activity and doom are cached per object, so a change high up has
 * to be pushed down the subtree, by World::RefreshActive and ForEachInTree. Both Destroy functions
 * only set flags and queue the pointer in World; the object or component stays in its owner's list
 * here.
 */
#include "engine/scene/GameObject.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {

GameObject::GameObject(std::string name, GameObject* parent)
    : name_(std::move(name)), parent_(parent), transform_(this) {}

GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto& world = detail::World::Get();
  GameObject* p = parent ? parent : world.root.get();
  std::unique_ptr<GameObject> owned(new GameObject(std::move(name), p));
  GameObject* raw = owned.get();
  // The inherited flags come from the parent, so an object made under an inactive parent starts
  // inactive. destroyRequested_ stays false, so one made under a doomed parent can still be moved
  // out and live on.
  raw->activeInHierarchy_ = p->activeInHierarchy_;
  raw->destroyed_ = p->destroyed_;
  raw->deleting_ = p->deleting_;
  p->children_.push_back(std::move(owned));
  return raw;
}

void GameObject::SetActive(bool active) {
  if (isSceneRoot_ || activeSelf_ == active) return;
  activeSelf_ = active;
  detail::World::Get().RefreshActive(this, parent_ ? parent_->activeInHierarchy_ : true);
}

GameObject* GameObject::Parent() const { return parent_ && !parent_->isSceneRoot_ ? parent_ : nullptr; }

bool GameObject::IsChildOf(const GameObject* ancestor) const {
  if (!ancestor) return false;
  // Starts at the parent, so an object is not its own child; the walk uses the raw links and
  // therefore reaches the scene root too.
  for (const GameObject* o = parent_; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

bool GameObject::SetParent(GameObject* parent) {
  if (isSceneRoot_) return false;
  auto& world = detail::World::Get();
  GameObject* target = parent ? parent : world.root.get();
  // A cycle would leave the subtree owning itself, cut off from the root.
  if (target == this || target->IsChildOf(this)) {
    LogError("GameObject: refused to put \"" + name_ + "\" under itself or its own child \"" + target->name_ + "\"");
    return false;
  }
  if (deleting_ || target->deleting_) {
    LogError("GameObject: refused to move \"" + name_ + "\" during its or its new parent's deletion");
    return false;
  }
  if (target == parent_) return true;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  if (it == siblings.end()) return false;
  // Ownership is taken out of the slot before the erase, which would otherwise delete this object
  // in the middle of its own method.
  std::unique_ptr<GameObject> self = std::move(*it);
  siblings.erase(it);
  // The new link must be set before the walk below: each object reads its parent's flag, and
  // parents are visited first.
  parent_ = target;
  target->children_.push_back(std::move(self));
  // Out from under a doomed ancestor it lives on; under a doomed parent it goes with it.
  ForEachInTree([](GameObject& o) { o.destroyed_ = o.destroyRequested_ || o.parent_->destroyed_; });
  world.RefreshActive(this, target->activeInHierarchy_);
  return true;
}

int GameObject::SiblingIndex() const {
  if (!parent_) return 0;
  const auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  const int from = SiblingIndex();
  if (from < 0) return;
  const int last = static_cast<int>(siblings.size()) - 1;
  // Out-of-range indices land on the nearest end. Rotating only the span between the two places
  // keeps the others in order: in A B C D, moving B from 1 to 3 gives A C D B, and moving D from 3
  // to 1 gives A D B C.
  const int to = std::clamp(index, 0, last);
  if (to < from)
    std::rotate(siblings.begin() + to, siblings.begin() + from, siblings.begin() + from + 1);
  else if (to > from)
    std::rotate(siblings.begin() + from, siblings.begin() + from + 1, siblings.begin() + to + 1);
}

void GameObject::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()) - 1);
}

GameObject* GameObject::Find(std::string_view path) const {
  const GameObject* at = this;
  bool any = false;
  size_t start = 0;
  // Empty segments are skipped, so "a//b/" finds the same object as "a/b", while "" and "/" give
  // nullptr. The last segment sets start to size + 1, which ends the loop.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view segment = path.substr(start, end - start);
    start = end + 1;
    if (segment.empty()) continue;
    const GameObject* next = nullptr;
    // The first child with the name wins and there is no backtracking: with two children "a", only
    // the first is searched for the rest of the path.
    for (const auto& child : at->children_)
      if (child->name_ == segment) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    any = true;
  }
  return any ? const_cast<GameObject*>(at) : nullptr;
}

void GameObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->owner_ = this;
  componentKinds_ |= c->kinds_;
  components_.push_back(std::move(component));
  // On an object being deleted the component is stored already marked as destroyed, so
  // AddComponent still returns a valid pointer but nothing wakes.
  if (deleting_) {
    c->destroyed_ = true;
    c->destroyDone_ = true;
    return;
  }
  if (!activeInHierarchy_) return;
  auto& world = detail::World::Get();
  world.AwakeIfNeeded(c);
  // The flags are read after waking, since that step may have switched off the object or the
  // component.
  if (activeInHierarchy_ && c->enabled_ && !c->destroyed_) world.GoLive(c);
}

void Destroy(GameObject* object) {
  // A doomed ancestor alone doesn't stop the request: it is recorded, so moving the object out
  // later won't save it.
  if (!object || object->isSceneRoot_ || object->destroyRequested_ || object->deleting_) return;
  auto& world = detail::World::Get();
  object->destroyRequested_ = true;
  object->ForEachInTree([](GameObject& o) { o.destroyed_ = true; });
  world.destroyObjects.push_back(object);
}

// ---- Component ----

RectTransform& Component::Transform() const { return owner_->Transform(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The new value is kept even when nothing can go live yet; Attach reads it when it decides
  // whether to start a component.
  if (!owner_ || !owner_->activeInHierarchy_ || destroyed_) return;
  auto& world = detail::World::Get();
  if (enabled) {
    world.AwakeIfNeeded(this);
    if (enabled_ && owner_->activeInHierarchy_) world.GoLive(this);
  } else {
    world.GoDead(this);
  }
}

bool Component::IsActiveAndEnabled() const {
  // Both destroyed flags count, because destroying an object marks the objects of its tree but not
  // their components.
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy_ && !owner_->destroyed_;
}

RoutineHandle Component::StartRoutine(Routine routine) { return engine::StartRoutine(std::move(routine), this); }

void Component::StopRoutine(RoutineHandle handle) {
  auto& world = detail::World::Get();
  // A handle to a routine owned by another component is ignored.
  if (auto* s = world.FindRoutine(handle.Id()); s && s->owner == this) world.Stop(s);
}

void Component::StopAllRoutines() { detail::World::Get().StopOwner(this); }

RoutineHandle Component::Invoke(double seconds, std::function<void()> fn) {
  return engine::Invoke(seconds, std::move(fn), this);
}

void Component::CancelInvoke(RoutineHandle handle) { StopRoutine(handle); }

void Destroy(Component* component) {
  if (!component || component->destroyed_) return;
  // Set at once, so lookups skip the component from now on and a second call can't queue it twice.
  component->destroyed_ = true;
  detail::World::Get().destroyComponents.push_back(component);
}

}  // namespace engine
