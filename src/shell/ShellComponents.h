#pragma once
// Registers, once, every component the game screen's templates name (the shell's own and, through the
// layers it builds on, the tabs, chat, store, sound and kit), and installs the kit's listeners and the game
// screen as the overlay panels' host. The game runs it at start-up, before any scene is read.
namespace vask::ui {
void RegisterShellComponents();
}
