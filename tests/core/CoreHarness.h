#pragma once
// What the core tests and benchmarks share: a fresh start of the game's services, and a bare game screen
// for builds whose scene has none. No test framework here, so the benchmarks include it too.
#include "chat/ChatUIComponent.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "core/Core.h"
#include "data/Table.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "media/SoundManager.h"
#include "platform/BiTrackingManager.h"
#include "sdk/PublisherBridge.h"
#include "sdk/TapSdk.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "support/Services.h"

namespace core_harness {

// A fresh start of the game over the test's files; the atlases go too, as every boot loads them.
inline void ResetGlobals() {
  testsupport::ResetServices(testsupport::Keep::Files);
  engine::SpriteLibrary::ResetForTests();
}

// A hidden game screen under `canvas`, beneath the title, holding a chat player on a scroll list.
inline vask::ui::GameUIComponent* AddBareGameRoot(engine::GameObject* canvas) {
  engine::GameObject* game = engine::GameObject::Create("GameRoot");
  game->SetActive(false);
  game->SetParent(canvas);
  game->SetSiblingIndex(0);
  game->Transform().SetAnchors({0, 0}, {1, 1});
  auto* screen = game->AddComponent<vask::ui::GameUIComponent>();
  engine::GameObject* chat = engine::GameObject::Create("Chat", game);
  chat->Transform().SetAnchors({0, 0}, {1, 1});
  auto* scroll = chat->AddComponent<engine::ScrollRect>();
  engine::GameObject* content = engine::GameObject::Create("Content", chat);
  content->Transform().SetAnchors({0, 0}, {1, 0});
  content->Transform().SetPivot({0, 0});
  scroll->SetContent(content);
  chat->AddComponent<engine::ListView>();
  chat->AddComponent<vask::ui::ChatUIComponent>();
  return screen;
}

}  // namespace core_harness
