#pragma once
// Base of the scene singletons: the first use of Ins() finds the one instance in the scene (inactive ones
// included), caches it and marks its object to survive scene loads.
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // Null when the scene holds no such component.
  static T* Ins() {
    T*& cached = Cached();
    if (cached && !cached->IsDestroyed()) return cached;
    cached = engine::Scene::FindObjectOfType<T>(true);
    if (cached) static_cast<MonoSingleton*>(cached)->survivesSceneLoads_ = true;
    return cached;
  }
  bool SurvivesSceneLoads() const { return survivesSceneLoads_; }

 protected:
  void OnDestroy() override {
    if (Cached() == static_cast<T*>(this)) Cached() = nullptr;
  }

 private:
  static T*& Cached() {
    static T* instance = nullptr;
    return instance;
  }
  bool survivesSceneLoads_ = false;
};
