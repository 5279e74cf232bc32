#pragma once
// The store panel over the game screen. What it has so far: opening and closing over the game screen
// (which pauses and resumes the chat), the day's advert record refreshed on every opening, and the ticket
// counter refreshed on closing. The offers and the rewarded advert come with the store's own work.
#include "engine/scene/Component.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class GameUIComponent;

class StoreUIComponent : public engine::Component {
 public:
  engine::GameObject* closeButton = nullptr;

  void Initialize(GameUIComponent* gameUI);
  void Open();
  // Does nothing while the panel is closed.
  void Close();
  bool IsOpen() const;

  static void DeclareFields(engine::FieldTable<StoreUIComponent>& table);

 private:
  GameUIComponent* gameUI_ = nullptr;
};

}  // namespace vask::ui
