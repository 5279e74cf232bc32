/*
 * Shows one of two promoted games on the start screen and alternates between them. A stored
 * preference picks the button in ShowWindow, and OnClockClose flips it for the next time. Get
 * caches the window it finds in the scene, and destroying the window clears that cache.
 */
#include "platform/StartScreenGameLinkWindow.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "platform/GameLinkItem.h"
#include "shell/kit/Button.h"

namespace {
StartScreenGameLinkWindow*& Cached() {
  static StartScreenGameLinkWindow* instance = nullptr;
  return instance;
}
void ShowObject(vask::UIExtension::Button* button, bool on) {
  if (button) button->Owner()->SetActive(on);
}
}  // namespace

StartScreenGameLinkWindow* StartScreenGameLinkWindow::Get() {
  StartScreenGameLinkWindow*& cached = Cached();
  if (cached && !cached->IsDestroyed()) return cached;
  cached = engine::Scene::FindObjectOfType<StartScreenGameLinkWindow>(true);
  // A window found but already destroyed counts as none, so callers get either a live window or
  // null.
  if (cached && cached->IsDestroyed()) cached = nullptr;
  if (!cached) engine::LogError("No gameObject found that StartScreenGameLinkWindow is attached");
  return cached;
}

void StartScreenGameLinkWindow::DeclareFields(engine::FieldTable<StartScreenGameLinkWindow>& table) {
  table.Field("closebutton", &StartScreenGameLinkWindow::closebutton)
      .Field("gameAButton", &StartScreenGameLinkWindow::gameAButton)
      .Field("gameBButton", &StartScreenGameLinkWindow::gameBButton)
      .Field("Text_Title", &StartScreenGameLinkWindow::Text_Title);
}

void StartScreenGameLinkWindow::Awake() {
  if (closebutton) closebutton->AddOnClick([this] { OnClockClose(); });
  if (gameAButton) gameAButton->AddOnClick([this] { OnClickGameA(); });
  if (gameBButton) gameBButton->AddOnClick([this] { OnClickGameB(); });
}

void StartScreenGameLinkWindow::OnDestroy() {
  if (Cached() == this) Cached() = nullptr;
}

void StartScreenGameLinkWindow::ShowWindow() {
  Owner()->SetActive(true);
  const int next = engine::Preferences::GetInt(PreferenceKey, 0);
  engine::LogInfo(engine::Format("LoadGameLink =={0}", next));
  // Just one of the two is switched on: 1 shows game B, while any other value, including the
  // default 0, shows game A.
  ShowObject(gameAButton, next != 1);
  ShowObject(gameBButton, next == 1);
}

void StartScreenGameLinkWindow::OnClockClose() {
  // Starting from 0, closing stores 1 and the next showing offers game B; closing that stores 0
  // again. An unexpected value such as 5 also becomes 1.
  engine::Preferences::SetInt(PreferenceKey, engine::Preferences::GetInt(PreferenceKey, 0) != 1 ? 1 : 0);
  engine::Preferences::Save();
  Owner()->SetActive(false);
  engine::LogInfo("Close");
}

// Removes the window for good without touching the preference, so the choice of game stays as it
// was. The cache is emptied first, so that Get searches again and does not hold on to the dying
// window.
void StartScreenGameLinkWindow::ForceClose() {
  engine::LogInfo("ForceClose");
  if (Cached() == this) Cached() = nullptr;
  engine::Destroy(Owner());
}

// The destroyed test comes first, so the owner is not asked once the window is gone.
bool StartScreenGameLinkWindow::IsShown() const { return !IsDestroyed() && Owner()->ActiveInHierarchy(); }

void StartScreenGameLinkWindow::OnClickGameA() { OpenPromotedGame(GameA.storePage, GameA.name, {}); }
void StartScreenGameLinkWindow::OnClickGameB() { OpenPromotedGame(GameB.storePage, GameB.name, {}); }
