#pragma once
// The profile popup of one character. Its content comes with the collection screens' own work.
#include "shell/kit/DetailPanelUIComponent.h"

namespace vask::ui {

class CharacterInfoUIComponent : public DetailPanelUIComponent {};

}  // namespace vask::ui
