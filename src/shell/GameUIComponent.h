#pragma once
// The root of the game scene's interface: tabs, title and navigation bars, the chat's play and pause buttons.
#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"

namespace vask::ui {

class GameUIComponent : public engine::Component {
 public:
  // The instance in the scene, found by type on first use; null when the scene has none.
  static GameUIComponent* Get() {
    GameUIComponent*& cached = Cached();
    if (!cached || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<GameUIComponent>(true);
    return cached;
  }

  // False while an outcome screen, a fade of the script or a checkpoint restart blocks navigation.
  bool interactable = true;
  bool autoSaveEnabled = false;

  // Both play and pause buttons take `flag` as their interactable flag.
  virtual void SetPlayPauseBtnEnable(bool flag) { playPauseEnabled_ = flag; }
  bool PlayPauseBtnEnabled() const { return playPauseEnabled_; }

 protected:
  void OnDestroy() override {
    if (Cached() == this) Cached() = nullptr;
  }

 private:
  static GameUIComponent*& Cached() {
    static GameUIComponent* instance = nullptr;
    return instance;
  }
  bool playPauseEnabled_ = true;
};

}  // namespace vask::ui
