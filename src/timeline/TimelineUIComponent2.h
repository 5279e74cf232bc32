#pragma once
// The chapter timeline tab (its chapters and routes come with the timeline screen's own work).
#include "shell/kit/TabUIComponent.h"

namespace vask::ui {

class TimelineUIComponent2 : public TabUIComponent {};

}  // namespace vask::ui
