#pragma once
// Registers with the scene loader every component the chat's templates name (the chat view, its cells,
// popovers and outcome cards) and those of the layers the chat builds on; safe to call more than once.
namespace vask::ui {
void RegisterChatComponents();
}
