#pragma once
// The base of the detail popups the collection and timeline tabs open over themselves: the back key closes
// an open one first.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace vask::ui {

class DetailPanelUIComponent : public engine::Component {
 public:
  virtual void Initialize() { Owner()->SetActive(false); }
  virtual void Open() { Owner()->SetActive(true); }
  virtual void Close() { Owner()->SetActive(false); }
  bool IsOpen() const { return Owner()->ActiveSelf(); }
  // Closes the popup when it is open; true when the key was used.
  virtual bool OnEscClick() {
    if (!IsOpen()) return false;
    Close();
    return true;
  }
};

}  // namespace vask::ui
