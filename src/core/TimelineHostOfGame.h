#pragma once
// Installs the game screen, the chat player and the chapter restart as the timeline's host.
namespace core {
void InstallTimelineHost();
}
