#pragma once
// The death card: its title and subtitle, then a tap returns to the chat at the death's restart point.
#include "chat/outcome/OutcomeCardUIComponent.h"

namespace vask::ui {

class DeathUIComponent : public OutcomeCardUIComponent {
 public:
  engine::Text* titleText = nullptr;
  engine::Text* subtitleText = nullptr;

  // Shown, not yet interactable, for End row `id` (whose id is also the title's text id).
  void InitUI(int id);
  // After delayToEnableInteraction seconds the card takes a tap.
  void LazyInitUI();

  static void DeclareFields(engine::FieldTable<DeathUIComponent>& table);

 private:
  void OnTapped();
};

}  // namespace vask::ui
