/*
 * Ties the click of the button on the same object to the promotion window set in the window field;
 * with either missing, nothing happens.
 */
#include "platform/GameLinkWindowOpener.h"

#include "engine/ui/ComponentRegistry.h"
#include "platform/GameLinkWindow.h"
#include "shell/kit/Button.h"

void GameLinkWindowOpener::DeclareFields(engine::FieldTable<GameLinkWindowOpener>& table) {
  table.Field("window", &GameLinkWindowOpener::window);
}

void GameLinkWindowOpener::Awake() {
  if (auto* button = GetComponent<vask::UIExtension::Button>())
    button->AddOnClick([this] {
      if (window) window->Show();
    });
}
