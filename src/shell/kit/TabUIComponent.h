#pragma once
// The base of the five tab contents of the game screen: shown and hidden as the player switches tabs.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace vask::ui {

class TabUIComponent : public engine::Component {
 public:
  virtual void Initialize() {}
  virtual void OnComponentAppears() { Owner()->SetActive(true); }
  virtual void OnComponentDisappears() { Owner()->SetActive(false); }
  // The tab's on-screen area.
  engine::RectTransform& RectTransform() const { return Transform(); }
};

}  // namespace vask::ui
