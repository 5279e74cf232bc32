#pragma once
// The achievements tab (its list comes with the achievements screen's own work).
#include "shell/TabUIComponent.h"

namespace vask::ui {

class AchievementUIComponent : public TabUIComponent {};

}  // namespace vask::ui
