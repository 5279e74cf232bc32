/*
 * Fills the death card from an End row and returns the player to the game on a tap. InitUI shows
 * the card with input off, LazyInitUI lets taps through later, and the tap starts the move.
 */
#include "chat/outcome/DeathUIComponent.h"

#include "chat/outcome/OutcomeRows.h"
#include "data/rows/End.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/StringTable.h"

namespace vask::ui {

void DeathUIComponent::InitUI(int id) {
  interactable = false;
  Owner()->SetActive(true);
  if (titleText) titleText->SetText(Manager::StringTable().Lang(id).content);
  // The title comes from the text table by the same id, so a missing End row empties only the
  // subtitle.
  const ::End* end = FindEndRow(id);
  if (subtitleText) subtitleText->SetText(end ? RowLabelText(*end, subtitleText) : std::string());
  ResetInteraction();
  onClick = [this] { OnTapped(); };
}

void DeathUIComponent::LazyInitUI() { EnableInteractionLater(); }

void DeathUIComponent::OnTapped() {
  // Input goes off before the move starts, so that one card asks for it once.
  interactable = false;
  SetContinueVisible(false);
  // The game screen's initialisation at the end of the move hides this card.
  MoveDeathToGameScene();
}

void DeathUIComponent::DeclareFields(engine::FieldTable<DeathUIComponent>& t) {
  t.Inherit<OutcomeCardUIComponent>()
      .Field("titleText", &DeathUIComponent::titleText)
      .Field("subtitleText", &DeathUIComponent::subtitleText);
}

}  // namespace vask::ui
