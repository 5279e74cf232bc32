/*
 * Lets the timeline reach the game through one TimelineHost object. Each call looks up the game
 * screen, chat player or app afresh and keeps no pointer, so the host can be installed before they
 * exist; until then setters and actions do nothing and the route getters return null.
 */
#include "core/TimelineHostOfGame.h"

#include "chat/ChatUIComponent.h"
#include "core/AppMain.h"
#include "engine/scene/Scene.h"
#include "shell/GameUIComponent.h"
#include "timeline/TimelineHost.h"

namespace core {

namespace {

using vask::ui::GameUIComponent;

class GameTimelineHost final : public vask::ui::TimelineHost {
 public:
  bool Interactable() const override {
    GameUIComponent* game = GameUIComponent::Get();
    // With no game screen the timeline is told it may interact.
    return !game || game->interactable;
  }
  void SetInteractable(bool interactable) override {
    if (GameUIComponent* game = GameUIComponent::Get()) game->interactable = interactable;
  }
  void SetAutoSaveEnabled(bool enabled) override {
    if (GameUIComponent* game = GameUIComponent::Get()) game->autoSaveEnabled = enabled;
  }
  void StopChatRoutines() override {
    if (auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>(true)) chat->StopAllRoutines();
  }
  void ResetChatDataPoc(int id) override {
    if (AppMain* app = AppMain::Ins()) app->ResetChatDataPoc(id);
  }
  vask::ui::TimeLineRoutePopUI* RoutePopUI() const override {
    GameUIComponent* game = GameUIComponent::Get();
    return game ? game->timeLineRoutePopUI : nullptr;
  }
  vask::ui::TimeLineRouteInfoUI* RouteInfoUI() const override {
    GameUIComponent* game = GameUIComponent::Get();
    return game ? game->timeLineRouteInfoUI : nullptr;
  }
};

}  // namespace

void InstallTimelineHost() {
  // Static because SetTimelineHost is given its address: the object must outlast this call, and
  // repeated installs pass the same one.
  static GameTimelineHost host;
  vask::ui::SetTimelineHost(&host);
}

}  // namespace core
