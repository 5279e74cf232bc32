#pragma once
// The scene's text-data holder: found by type and cached; it has nothing to prepare.
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

// (The class name keeps the system's own spelling.)
class TextDataManger : public engine::Component {
 public:
  static TextDataManger* Ins() {
    TextDataManger*& cached = Cached();
    if (!cached || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<TextDataManger>(true);
    return cached;
  }
  void Init() {}

 protected:
  void OnDestroy() override {
    if (Cached() == this) Cached() = nullptr;
  }

 private:
  static TextDataManger*& Cached() {
    static TextDataManger* instance = nullptr;
    return instance;
  }
};
