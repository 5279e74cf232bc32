#pragma once
// Registers the sound and video components with the scene loader (once).
namespace vask::media {
void RegisterMediaComponents();
}
