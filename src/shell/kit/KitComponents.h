#pragma once
// Makes the kit ready before a scene is read.
namespace vask::ui {
// Registers the kit's components with the scene loader (once): the popup and banner templates name them.
void RegisterShellKitComponents();
// The components, and the banner hearing the player's stat changes, unlocks and notices and the sound
// hearing the volume options (the listeners of state/DataManager.h and state/OptionSetting.h).
void InstallShellKit();
}  // namespace vask::ui
