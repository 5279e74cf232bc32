#pragma once
// Registers, once, the kit's components with the scene loader (the popup and banner templates name them).
namespace vask::ui {
void RegisterShellKitComponents();
}
