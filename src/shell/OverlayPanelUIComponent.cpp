/*
 * Opens and closes a covering panel by switching its object active or inactive. That flag is the
 * only record of the state, so a repeated Open or Close does nothing. Initialize comes first: it
 * hides the panel and replaces the close button's handlers, so calling it again does not stack
 * them.
 */
#include "shell/OverlayPanelUIComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/Button.h"
#include "shell/GameUIComponent.h"
#include "text/StringTable.h"

namespace vask::ui {

void OverlayPanelUIComponent::Initialize(GameUIComponent* gameUI) {
  gameUI_ = gameUI;
  Owner()->SetActive(false);
  if (titleText && titleTextId >= 0) titleText->SetText(Manager::StringTable().Lang(titleTextId).content);
  if (!closeButton) return;
  if (auto* button = closeButton->GetComponent<UIExtension::Button>()) {
    button->RemoveAllOnClick();
    button->AddOnClick([this] {
      media::SoundManager::Click();
      Close();
    });
  }
}

// Falls back to the scene's game screen when Initialize was not called or was given null.
GameUIComponent* OverlayPanelUIComponent::GameUI() const { return gameUI_ ? gameUI_ : GameUIComponent::Get(); }

bool OverlayPanelUIComponent::IsOpen() const { return Owner()->ActiveSelf(); }

void OverlayPanelUIComponent::Open() {
  if (IsOpen()) return;
  // The hook runs while the panel is still hidden, so a subclass can fill it before it shows.
  OnOpening();
  Owner()->SetActive(true);
  if (GameUIComponent* game = GameUI()) game->OnFocusChanged(false);
}

void OverlayPanelUIComponent::Close() {
  if (!IsOpen()) return;
  Owner()->SetActive(false);
  OnClosed();
  if (GameUIComponent* game = GameUI()) game->OnFocusChanged(true);
}

void OverlayPanelUIComponent::DeclareFields(engine::FieldTable<OverlayPanelUIComponent>& t) {
  t.Field("closeButton", &OverlayPanelUIComponent::closeButton)
      .Field("titleText", &OverlayPanelUIComponent::titleText)
      .Field("titleTextId", &OverlayPanelUIComponent::titleTextId);
}

}  // namespace vask::ui
