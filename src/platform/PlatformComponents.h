#pragma once
// The platform layer's scene components (the login window, the promotion windows and their parts): their
// registration with the scene loader and the questions the title and the back key ask of them.
namespace vask::plugin {

void RegisterPlatformComponents();

// Closes the promotion window on show (the full-screen one first); false when none is up.
bool ClosePromotionPanel();
// A platform window covers the title (the login gate, a promotion window): the title's tap waits.
bool CoversTitle();

}  // namespace vask::plugin
