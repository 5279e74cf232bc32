#pragma once
// A node of the scene tree: a name, a tag, an active flag, a RectTransform, components and ordered children.
// Objects are made with GameObject::Create and owned by their parent (top-level ones by the scene);
// Destroy takes effect at the end of the frame, so it is safe from inside any callback.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/RectTransform.h"

namespace engine {

namespace detail {
struct World;
}

class GameObject {
 public:
  // A new active object, last child of `parent` (nullptr: a top-level object of the scene).
  static GameObject* Create(std::string name = "GameObject", GameObject* parent = nullptr);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  bool ActiveSelf() const { return activeSelf_; }
  // Active itself and every ancestor active.
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Destroy requested for it or an ancestor (the object still exists until the end of the frame; one
  // moved out from under a doomed ancestor before then lives on).
  bool IsDestroyed() const { return destroyed_; }

  RectTransform& Transform() { return transform_; }
  const RectTransform& Transform() const { return transform_; }

  // nullptr for a top-level object.
  GameObject* Parent() const;
  // Moves the object under `parent` (nullptr: top level), as its last child. Refused (logged) when
  // `parent` is the object itself or one of its descendants, or either is being deleted.
  bool SetParent(GameObject* parent);
  size_t ChildCount() const { return children_.size(); }
  GameObject* Child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  int SiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const GameObject* ancestor) const;

  // Finds a descendant by a path of names relative to this object ("a/b/c"), inactive ones included.
  GameObject* Find(std::string_view path) const;

  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "T must derive from engine::Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }
  // The first component of type T on this object (destroyed ones skipped).
  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    AppendComponents(out);
    return out;
  }
  // This object first, then descendants depth-first; inactive objects only when asked; objects whose
  // destroy is pending are skipped.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if ((!includeInactive && !activeInHierarchy_) || destroyed_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& child : children_)
      if (auto* t = child->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren(out, includeInactive);
    return out;
  }
  // This object first, then its ancestors.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const {
    for (const GameObject* o = this; o; o = o->Parent())
      if (includeInactive || o->activeInHierarchy_)
        if (auto* t = o->GetComponent<T>()) return t;
    return nullptr;
  }
  size_t ComponentCount() const { return components_.size(); }
  // Whether a component of that kind was ever added (destroyed ones are kept until the object goes).
  bool HasComponentKind(ComponentKind kind) const { return (componentKinds_ & static_cast<uint8_t>(kind)) != 0; }
  Component* ComponentAt(size_t index) const {
    return index < components_.size() ? components_[index].get() : nullptr;
  }

  // Calls fn(GameObject&) for this object and every descendant, depth-first, parents before children.
  template <class Fn>
  void ForEachInTree(Fn&& fn) {
    fn(*this);
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInTree(fn);
  }

 private:
  friend struct detail::World;
  friend class Component;
  friend void Destroy(GameObject*);

  GameObject(std::string name, GameObject* parent);
  void Attach(std::unique_ptr<Component> component);

  template <class T>
  void AppendComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->destroyed_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  }
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if ((!includeInactive && !activeInHierarchy_) || destroyed_) return;
    AppendComponents(out);
    for (const auto& child : children_) child->CollectInChildren(out, includeInactive);
  }

  std::string name_;
  std::string tag_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroyed_ = false;         // destroy requested for it or an ancestor
  bool destroyRequested_ = false;  // Destroy was called on this object itself
  bool deleting_ = false;          // being unlinked for deletion: nothing may attach to it any more
  bool isSceneRoot_ = false;
  uint8_t componentKinds_ = 0;  // ComponentKind bits of the components added
  uint32_t ownedTweens_ = 0;  // tweens whose owner is this object or one of its components
  GameObject* parent_ = nullptr;
  RectTransform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  std::vector<std::unique_ptr<GameObject>> children_;
};

// Requests destruction of the object and its whole subtree at the end of the frame: OnDisable for what is
// live, then OnDestroy, parents before children. An object that a callback moves out from under it before
// then (a cell given back to its pool) lives on.
void Destroy(GameObject* object);

template <class T>
T* Component::GetComponent() const {
  return owner_ ? owner_->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_ ? owner_->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_ ? owner_->GetComponentsInChildren<T>(includeInactive) : std::vector<T*>{};
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_ ? owner_->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace engine
