#pragma once
// The settings panel over the game screen. What it has so far: opening and closing over the game screen,
// which pauses and resumes the chat. The options themselves come with the settings screen's own work.
#include "shell/kit/OverlayPanelUIComponent.h"

namespace vask::ui {

class SettingUIComponent : public OverlayPanelUIComponent {
 public:
  static void DeclareFields(engine::FieldTable<SettingUIComponent>& table);
};

}  // namespace vask::ui
