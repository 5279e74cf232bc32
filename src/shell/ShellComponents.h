#pragma once
// Registers, once, every component the game screen's templates name: the shell's own, the ticket counter and
// store, sound, the collection and timeline tabs, and the chat tab with its popovers and outcome cards.
namespace vask::ui {
void RegisterShellComponents();
}
