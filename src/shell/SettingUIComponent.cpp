#include "shell/SettingUIComponent.h"

#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

void SettingUIComponent::DeclareFields(engine::FieldTable<SettingUIComponent>& t) { t.Inherit<OverlayPanelUIComponent>(); }

}  // namespace vask::ui
