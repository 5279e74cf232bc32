#pragma once
// The popup of a chapter's routes. Its content comes with the timeline screen's own work.
#include "shell/kit/DetailPanelUIComponent.h"

namespace vask::ui {

class TimeLineRoutePopUI : public DetailPanelUIComponent {};

}  // namespace vask::ui
