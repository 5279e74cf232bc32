/*
 * Makes the economy's UI and advert components available in the component registry under fixed
 * names, after the platform layer has registered its own.
 */
#include "economy/EconomyComponents.h"

#include "economy/ADSManager.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/ui/ComponentRegistry.h"
#include "platform/PlatformComponents.h"

namespace vask::ui {

void RegisterEconomyComponents() {
  plugin::RegisterPlatformComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<StoreUIComponent>("StoreUIComponent");
  registry.RegisterOnce<UIExtension::IAPProductButton>("IAPProductButton");
  registry.RegisterOnce<UIExtension::StoreButton>("StoreButton");
  // The leading :: names the class at global scope, where its header declares it.
  registry.RegisterOnce<::ADSManager>("ADSManager");
}

}  // namespace vask::ui
