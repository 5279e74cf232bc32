/*
 * Registers the platform components under their scene names and answers for the two promotion
 * windows together. Both questions look the windows up afresh in the scene on each call, so no
 * window pointer is kept here.
 */
#include "platform/PlatformComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "platform/GameLinkItem.h"
#include "platform/GameLinkWindow.h"
#include "platform/GameLinkWindowOpener.h"
#include "platform/LinkButton.h"
#include "platform/RecommendationGamesLinkGroup.h"
#include "platform/StartScreenGameLinkWindow.h"
#include "platform/TapLogInComponent.h"
#include "shell/kit/KitComponents.h"

namespace vask::plugin {

void RegisterPlatformComponents() {
  ui::RegisterShellKitComponents();
  auto& registry = engine::ComponentRegistry::Get();
  namespace view = Fernhollow::RecommendationGamesLink::View;
  registry.RegisterOnce<TapLogInComponent>("TapLogInComponent");
  registry.RegisterOnce<GameLinkItem>("GameLinkItem");
  registry.RegisterOnce<GameLinkWindow>("GameLinkWindow");
  registry.RegisterOnce<GameLinkWindowOpener>("GameLinkWindowOpener");
  registry.RegisterOnce<StartScreenGameLinkWindow>("StartScreenGameLinkWindow");
  registry.RegisterOnce<view::LinkButton>("LinkButton");
  registry.RegisterOnce<view::RecommendationGamesLinkGroup>("RecommendationGamesLinkGroup");
}

namespace {
// The search can find a window that is not on show, so IsShown decides.
// StartScreenGameLinkWindow::Get is not used because it logs an error when the scene has no such
// window.
StartScreenGameLinkWindow* ShownStartScreenWindow() {
  auto* window = engine::Scene::FindObjectOfType<StartScreenGameLinkWindow>(true);
  return window && window->IsShown() ? window : nullptr;
}
}  // namespace

// One call closes one window: with both on show, the first call closes the full-screen one and the
// second the start-screen one. The latter goes through OnClockClose, so this way of closing also
// switches the game promoted next.
bool ClosePromotionPanel() {
  if (GameLinkWindow* window = GameLinkWindow::Find(); window && window->IsShown()) {
    window->Close();
    return true;
  }
  if (StartScreenGameLinkWindow* window = ShownStartScreenWindow()) {
    window->OnClockClose();
    return true;
  }
  return false;
}

bool CoversTitle() {
  if (TapLogInComponent::IsBlocking()) return true;
  GameLinkWindow* window = GameLinkWindow::Find();
  return (window && window->IsShown()) || ShownStartScreenWindow();
}

}  // namespace vask::plugin
