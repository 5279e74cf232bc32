#pragma once
// The base of the panels that cover the game screen (store, settings): opening one tells the game screen
// it lost the focus (the chat pauses), closing it gives the focus back (the chat resumes).
#include <functional>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

// The screen under the panels: told when a panel takes the focus (false) and gives it back (true).
class OverlayPanelHost {
 public:
  virtual void OnFocusChanged(bool focused) = 0;

 protected:
  ~OverlayPanelHost() = default;
};

class OverlayPanelUIComponent : public engine::Component {
 public:
  engine::GameObject* closeButton = nullptr;
  engine::Text* titleText = nullptr;

  // Hidden, with its close button wired and the interface texts its template names shown; `host` hears the
  // openings and closings.
  void Initialize(OverlayPanelHost* host);
  // Where a panel opened before its Initialize finds its host (the game screen installs it); may be empty.
  static void SetDefaultHost(std::function<OverlayPanelHost*()> find);
  void Open();
  // Does nothing while the panel is closed.
  void Close();
  bool IsOpen() const;

  static void DeclareFields(engine::FieldTable<OverlayPanelUIComponent>& table);

 protected:
  virtual void OnOpening() {}
  virtual void OnClosed() {}

 private:
  OverlayPanelHost* Host() const;
  OverlayPanelHost* host_ = nullptr;
};

}  // namespace vask::ui
