#include "economy/StoreUIComponent.h"

#include "economy/RewardADCoolTime.h"
#include "economy/StoreButton.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

void StoreUIComponent::OnOpening() {
  RewardADCoolTime& record = RewardADCoolTime::Instance();
  record.DoInitCoolTime();
  record.DoInitWatchingCount(0);
}

void StoreUIComponent::OnClosed() {
  if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(false);
}

void StoreUIComponent::DeclareFields(engine::FieldTable<StoreUIComponent>& t) { t.Inherit<OverlayPanelUIComponent>(); }

}  // namespace vask::ui
