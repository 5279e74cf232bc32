#pragma once
// Registers the platform layer's scene components (the login window) with the scene loader.
namespace vask::plugin {
void RegisterPlatformComponents();
}
