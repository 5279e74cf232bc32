#pragma once
// The character list tab (its list comes with the character profiles' own work).
#include "shell/kit/TabUIComponent.h"

namespace vask::ui {

class CharacterListUIComponent : public TabUIComponent {};

}  // namespace vask::ui
