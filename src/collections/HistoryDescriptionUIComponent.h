#pragma once
// The detail popup of one history entry. Its content comes with the collection screens' own work.
#include "shell/kit/DetailPanelUIComponent.h"

namespace vask::ui {

class HistoryDescriptionUIComponent : public DetailPanelUIComponent {};

}  // namespace vask::ui
