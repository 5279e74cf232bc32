#pragma once
// Makes the kit ready before a scene is read: registers its components with the scene loader (once), and
// lets the banner hear the player's stat changes and unlocks and the sound hear the volume options.
namespace vask::ui {
void InstallShellKit();
}
