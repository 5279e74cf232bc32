#include "shell/SettingUIComponent.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "media/SoundManager.h"
#include "shell/Button.h"
#include "shell/GameUIComponent.h"

namespace vask::ui {

void SettingUIComponent::Initialize(GameUIComponent* gameUI) {
  gameUI_ = gameUI;
  Owner()->SetActive(false);
  if (closeButton)
    if (auto* button = closeButton->GetComponent<UIExtension::Button>()) {
      button->RemoveAllOnClick();
      button->AddOnClick([this] {
        media::SoundManager::Click();
        Close();
      });
    }
}

bool SettingUIComponent::IsOpen() const { return Owner()->ActiveSelf(); }

void SettingUIComponent::Open() {
  if (IsOpen()) return;
  Owner()->SetActive(true);
  if (GameUIComponent* game = gameUI_ ? gameUI_ : GameUIComponent::Get()) game->OnFocusChanged(false);
}

void SettingUIComponent::Close() {
  if (!IsOpen()) return;
  Owner()->SetActive(false);
  if (GameUIComponent* game = gameUI_ ? gameUI_ : GameUIComponent::Get()) game->OnFocusChanged(true);
}

void SettingUIComponent::DeclareFields(engine::FieldTable<SettingUIComponent>& t) {
  t.Field("closeButton", &SettingUIComponent::closeButton);
}

}  // namespace vask::ui
