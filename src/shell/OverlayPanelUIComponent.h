#pragma once
// The base of the panels that cover the game screen (store, settings): opening one tells the game screen
// it lost the focus (the chat pauses), closing it gives the focus back (the chat resumes).
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class GameUIComponent;

class OverlayPanelUIComponent : public engine::Component {
 public:
  engine::GameObject* closeButton = nullptr;
  // The panel's title and the interface text it shows (none below 0).
  engine::Text* titleText = nullptr;
  int titleTextId = -1;

  // Hidden, with its close button wired; `gameUI` hears the openings and closings.
  void Initialize(GameUIComponent* gameUI);
  void Open();
  // Does nothing while the panel is closed.
  void Close();
  bool IsOpen() const;

  static void DeclareFields(engine::FieldTable<OverlayPanelUIComponent>& table);

 protected:
  virtual void OnOpening() {}
  virtual void OnClosed() {}

 private:
  GameUIComponent* GameUI() const;
  GameUIComponent* gameUI_ = nullptr;
};

}  // namespace vask::ui
