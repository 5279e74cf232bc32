#pragma once
// Registers with the scene loader the store panel, its buttons and the advert manager, and the components
// of the layers the economy builds on (once).
namespace vask::ui {
void RegisterEconomyComponents();
}
