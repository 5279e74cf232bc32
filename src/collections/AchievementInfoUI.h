#pragma once
// The detail popup of one achievement. Its content comes with the collection screens' own work.
#include "shell/DetailPanelUIComponent.h"

namespace vask::ui {

class AchievementInfoUI : public DetailPanelUIComponent {};

}  // namespace vask::ui
