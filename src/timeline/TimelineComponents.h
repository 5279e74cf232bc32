#pragma once
// Registers the timeline tab and its popups with the scene loader (once).
namespace vask::ui {
void RegisterTimelineComponents();
}
