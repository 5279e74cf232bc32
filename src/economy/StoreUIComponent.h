#pragma once
// The store panel over the game screen. What it has so far: opening and closing over the game screen
// (which pauses and resumes the chat), the day's advert record refreshed on every opening, and the ticket
// counter refreshed on closing. The offers and the rewarded advert come with the store's own work.
#include "shell/kit/OverlayPanelUIComponent.h"

namespace vask::ui {

class StoreUIComponent : public OverlayPanelUIComponent {
 public:
  static void DeclareFields(engine::FieldTable<StoreUIComponent>& table);

 protected:
  void OnOpening() override;
  void OnClosed() override;
};

}  // namespace vask::ui
