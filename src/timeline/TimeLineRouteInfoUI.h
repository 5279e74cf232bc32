#pragma once
// The popup of one route's checkpoints. Its content comes with the timeline screen's own work.
#include "shell/kit/DetailPanelUIComponent.h"

namespace vask::ui {

class TimeLineRouteInfoUI : public DetailPanelUIComponent {};

}  // namespace vask::ui
