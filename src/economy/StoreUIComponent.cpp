#include "economy/StoreUIComponent.h"

#include "economy/RewardADCoolTime.h"
#include "economy/StoreButton.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "media/SoundManager.h"
#include "shell/Button.h"
#include "shell/GameUIComponent.h"

namespace vask::ui {

void StoreUIComponent::Initialize(GameUIComponent* gameUI) {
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

bool StoreUIComponent::IsOpen() const { return Owner()->ActiveSelf(); }

void StoreUIComponent::Open() {
  if (IsOpen()) return;
  RewardADCoolTime& record = RewardADCoolTime::Instance();
  record.DoInitCoolTime();
  record.DoInitWatchingCount(0);
  Owner()->SetActive(true);
  if (GameUIComponent* game = gameUI_ ? gameUI_ : GameUIComponent::Get()) game->OnFocusChanged(false);
}

void StoreUIComponent::Close() {
  if (!IsOpen()) return;
  Owner()->SetActive(false);
  if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(false);
  if (GameUIComponent* game = gameUI_ ? gameUI_ : GameUIComponent::Get()) game->OnFocusChanged(true);
}

void StoreUIComponent::DeclareFields(engine::FieldTable<StoreUIComponent>& t) {
  t.Field("closeButton", &StoreUIComponent::closeButton);
}

}  // namespace vask::ui
