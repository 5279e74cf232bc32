#pragma once
// The base of every behaviour attached to a GameObject, with the per-object callbacks the frame loop makes.
//
// Lifecycle: Awake once, when the object is first active in the hierarchy (at AddComponent if it already
// is); OnEnable each time the component becomes enabled on an active object; Start once, before its first
// Update (in the frame it became enabled, or the next one when that frame's Update step has begun);
// Update and LateUpdate every frame while enabled and active; OnDisable when it stops being so; OnDestroy
// at the end of the frame in which it (or its object) was destroyed, after OnDisable (only for a component
// that has had its Awake: one that never woke has nothing to undo).
// Deactivating the object stops the component's routines and kills the tweens it owns; only disabling the
// component (SetEnabled(false)) leaves them running.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "engine/scene/Routine.h"

namespace engine {

class GameObject;
class RectTransform;

namespace detail {
struct World;
}

// The engine's kinds of component that the per-frame walks (drawing, raycasts, the canvas groups above a
// widget) look for on every object. The kind's own constructor marks it, so those walks test a bit on the
// object and on the component instead of a dynamic_cast per component per frame.
enum class ComponentKind : uint8_t { Graphic = 1, CanvasGroup = 2, Mask = 4 };

class Component {
 public:
  Component() = default;
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject* Owner() const { return owner_; }
  RectTransform& Transform() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object active in the hierarchy, and not destroyed.
  bool IsActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }
  // Whether it is of that kind (a component of the kind's class or of a class derived from it).
  bool IsKind(ComponentKind kind) const { return (kinds_ & static_cast<uint8_t>(kind)) != 0; }

  // Lookups on the owner (see GameObject).
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  // Routines and delayed calls owned by this component.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle handle);
  void StopAllRoutines();
  RoutineHandle Invoke(double seconds, std::function<void()> fn);
  // Cancels a delayed call (same as StopRoutine).
  void CancelInvoke(RoutineHandle handle);

 protected:
  // Called by the constructor of the class that is the kind.
  void MarkKind(ComponentKind kind) { kinds_ |= static_cast<uint8_t>(kind); }

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnApplicationFocus(bool /*focused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend struct detail::World;
  friend void Destroy(Component*);

  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;        // OnEnable has run and OnDisable has not
  bool destroyed_ = false;   // destroy requested
  bool destroyDone_ = false; // OnDestroy has run
  uint8_t kinds_ = 0;        // ComponentKind bits
  int32_t updateSlot_ = -1;  // index in the world's update list while live
};

// Requests destruction at the end of the frame (safe from inside any callback).
void Destroy(Component* component);

}  // namespace engine

#include "engine/scene/GameObject.h"
