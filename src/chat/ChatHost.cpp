/*
 * Keeps the process-wide links from the chat to the game above it: two raw pointers and one
 * template callback. The pointers are not owned, so a host has to remove itself before it dies.
 */
#include "chat/ChatHost.h"

#include <utility>

namespace vask::chat {
namespace {

struct Hosts {
  GameScreenHost* gameScreen = nullptr;
  StoryResources* resources = nullptr;
  CellTemplateSource cellTemplates;
};

// Built on first use, so a host may install itself at any point, even during static
// initialisation.
Hosts& Installed() {
  static Hosts hosts;
  return hosts;
}

}  // namespace

void InstallGameScreenHost(GameScreenHost* host) { Installed().gameScreen = host; }

// If screen B was installed after A, the late removal of A finds B here and leaves it in place.
void RemoveGameScreenHost(const GameScreenHost* host) {
  if (Installed().gameScreen == host) Installed().gameScreen = nullptr;
}

GameScreenHost* GameScreen() { return Installed().gameScreen; }

void InstallStoryResources(StoryResources* resources) { Installed().resources = resources; }

void RemoveStoryResources(const StoryResources* resources) {
  if (Installed().resources == resources) Installed().resources = nullptr;
}

StoryResources* InstalledStoryResources() { return Installed().resources; }

void SetCellTemplateSource(CellTemplateSource source) { Installed().cellTemplates = std::move(source); }

// Calling an empty std::function would throw, so an unset source answers null.
const engine::SceneTemplate* CellTemplateOf(ui::ChatUIComponent* chatView, int value) {
  return Installed().cellTemplates ? Installed().cellTemplates(chatView, value) : nullptr;
}

}  // namespace vask::chat
