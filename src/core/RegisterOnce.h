#pragma once
// Registers a component type with the scene loader unless a type of that name is registered already (its
// own library may register it too). One helper serves the core and the shell.
#include "shell/kit/RegisterOnce.h"

namespace core {

using vask::ui::RegisterOnce;

}  // namespace core
