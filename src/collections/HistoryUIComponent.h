#pragma once
// The history tab (its list comes with the history screens' own work).
#include "shell/kit/TabUIComponent.h"

namespace vask::ui {

class HistoryUIComponent : public TabUIComponent {};

}  // namespace vask::ui
