/*
 * Registers the shell's component types by name, after the timeline's, and installs the shell kit.
 */
#include "shell/ShellComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "shell/DeferredPanel.h"
#include "shell/GameUIComponent.h"
#include "shell/SettingUIComponent.h"
#include "shell/kit/KitComponents.h"
#include "shell/kit/OverlayPanelUIComponent.h"
#include "timeline/TimelineComponents.h"

namespace vask::ui {
void RegisterShellComponents() {
  RegisterTimelineComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<GameUIComponent>("GameUIComponent");
  registry.RegisterOnce<DeferredPanel>("DeferredPanel");
  registry.RegisterOnce<SettingUIComponent>("SettingUIComponent");
  InstallShellKit();
  // The game screen is looked up when a host is asked for, not at registration, so none has to
  // exist yet; the result is null while there is none.
  OverlayPanelUIComponent::SetDefaultHost([]() -> OverlayPanelHost* { return GameUIComponent::Get(); });
}

}  // namespace vask::ui
