#pragma once
// Registers the popover and outcome-screen components with the scene loader by name. Safe to call more
// than once; the chat library calls it at start-up.
namespace vask::ui {

void RegisterOutcomeComponents();

}  // namespace vask::ui
