#pragma once
// Registers the collection tabs and their detail popups with the scene loader (once).
namespace vask::ui {
void RegisterCollectionsComponents();
}
