#pragma once
// The one scene: its top-level objects and scene-wide lookups. Its state (objects, routines, tweens, clock,
// frame hooks) lives in one world object that ResetForTests replaces, so no test sees another's leftovers.
#include <string_view>
#include <vector>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class Scene {
 public:
  static constexpr Vector2 kReferenceCanvas{1080, 1920};

  // The hidden node that holds the top-level objects (their Parent() is nullptr).
  static GameObject* Root();
  static size_t RootCount() { return Root()->ChildCount(); }
  static GameObject* RootAt(size_t index) { return Root()->Child(index); }

  // Size of the canvas that top-level objects are laid out in (the reference canvas by default).
  static Vector2 CanvasSize();
  static void SetCanvasSize(Vector2 size);

  // "Canvas/Panel/Button": the first segment names a top-level object; inactive objects included.
  static GameObject* Find(std::string_view path);

  // Objects and components whose destroy is pending are skipped.
  template <class T>
  static T* FindObjectOfType(bool includeInactive = false) {
    return Root()->GetComponentInChildren<T>(includeInactive);
  }
  template <class T>
  static std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    return Root()->GetComponentsInChildren<T>(includeInactive);
  }
  static GameObject* FindWithTag(std::string_view tag, bool includeInactive = false);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag, bool includeInactive = false);

  // Runs every pending destroy now, between frames (the frame loop does this at the end of each frame).
  static void FlushDestroyed();

  // Tears the whole scene down (OnDisable, OnDestroy, routines stopped, tweens killed, queued completions
  // dropped) and starts a fresh world: empty tree, clock at zero, no frame hooks, reference canvas. The
  // program's end runs it; refused inside a frame or a routine.
  static void TearDown();
  // The same, for tests between cases.
  static void ResetForTests() { TearDown(); }
};

// Resets the scene when made and again when it goes away (a test fixture member).
class SceneTestScope {
 public:
  SceneTestScope() { Scene::ResetForTests(); }
  ~SceneTestScope() { Scene::ResetForTests(); }
  SceneTestScope(const SceneTestScope&) = delete;
  SceneTestScope& operator=(const SceneTestScope&) = delete;
};

}  // namespace engine
