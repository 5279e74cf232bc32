/*
 * Moves play between the title, chat and death screens behind fades. Init() finds the screens and
 * the transition under the main canvas; each move sets moving_, fades out, and changes screens in
 * the fade-out callback. Entering the game is split in two: the Begin half ends by calling
 * AppMain::NextChapterStart(), and moving_ stays set until the End half has faded in. The
 * callbacks capture this, so the object must outlive a running fade.
 */
#include "core/Scene.h"

#include "config/ShownTexts.h"
#include "core/AppMain.h"
#include "core/title/LoadingUIComponent.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/TransitionComponent.h"
#include "state/DataManager.h"
#include "chat/outcome/DeathUIComponent.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "text/StringTable.h"

namespace Manager {

void Scene::Init() {
  engine::GameObject* canvas = engine::Scene::FindWithTag(AppMain::TagMainCanvas, true);
  if (!canvas) {
    engine::LogError("Manager.Scene: no object tagged MainCanvas");
    return;
  }
  titleScene = canvas->GetComponentInChildren<vask::ui::LoadingUIComponent>(true);
  gameScene = canvas->GetComponentInChildren<vask::ui::GameUIComponent>(true);
  if (!titleScene) engine::LogError("Manager.Scene: the main canvas has no LoadingUIComponent");
  if (!gameScene) engine::LogError("Manager.Scene: the main canvas has no GameUIComponent");
  transition_ = engine::Scene::FindObjectOfType<vask::util::TransitionComponent>(true);
  if (!transition_) transition_ = canvas->AddComponent<vask::util::TransitionComponent>();
}

vask::util::TransitionComponent* Scene::Transition() {
  // The cached component can be destroyed between moves, so it is searched for again, and a new
  // one is added to the main canvas if none is found. The result is null without that canvas, and
  // the moves use it directly, so they need the canvas to exist.
  if (!transition_ || transition_->IsDestroyed())
    transition_ = engine::Scene::FindObjectOfType<vask::util::TransitionComponent>(true);
  if (!transition_) {
    if (engine::GameObject* canvas = engine::Scene::FindWithTag(AppMain::TagMainCanvas, true))
      transition_ = canvas->AddComponent<vask::util::TransitionComponent>();
  }
  return transition_;
}

void Scene::BeginMoveTitleSceneToGameScene() {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [] {
    if (AppMain* app = AppMain::Ins()) app->NextChapterStart();
  });
}

void Scene::EndMoveTitleSceneToGameScene() {
  Transition()->FadeIn(FadePreset, FadeSeconds, [this] { moving_ = false; });
}

void Scene::MoveToTitleScene() {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [this] {
    AppMain* app = AppMain::Ins();
    if (app) app->FontManager().ChangeAllFonts();
    // The screens are swapped while faded out, so the player does not see the game screen vanish
    // before the title is ready.
    if (gameScene) gameScene->Owner()->SetActive(false);
    if (titleScene) {
      titleScene->OnActivate();
      titleScene->Ready();
    }
    Transition()->FadeIn(FadePreset, FadeSeconds, [this] {
      // Cleared before the restart call, so the title takes a tap again once the fade-in is over
      // and no move is pending.
      moving_ = false;
      if (AppMain* main = AppMain::Ins()) main->SetCompleteAndReStart();
    });
  });
}

void Scene::MoveToDeathScene(int myValue) {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [this, myValue] {
    vask::ui::DeathUIComponent* death =
        gameScene ? gameScene->GetComponentInChildren<vask::ui::DeathUIComponent>(true) : nullptr;
    if (!death) {
      // Without a death view play would stay behind the faded screen: it goes on at the restart point.
      engine::LogError(engine::Format("Manager.Scene: no death view for {0}; back to the chat", myValue));
      InitChatUI();
      Transition()->FadeIn(FadePreset, FadeSeconds, [this] { moving_ = false; });
      return;
    }
    // The death view is set up in two steps: InitUI() while the screen is dark, LazyInitUI() once
    // the fade-in has ended.
    death->InitUI(myValue);
    Transition()->FadeIn(FadePreset, FadeSeconds, [this, death] {
      moving_ = false;
      // The view is held by plain pointer across the fade and may have been destroyed meanwhile.
      if (!death->IsDestroyed()) death->LazyInitUI();
    });
  });
}

void Scene::MoveDeathToGameScene() {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [this] {
    // This move requests no fade-in of its own. The flag is cleared before InitChatUI(), so if
    // that call starts another move, the flag it sets is not overwritten.
    moving_ = false;
    InitChatUI();
  });
}

void Scene::InitChatUI() {
  if (!gameScene) {
    engine::LogError("Manager.Scene: InitChatUI without a game screen");
    return;
  }
  gameScene->InitChatUI();
}

void Scene::DoShowGameLinkWindow() {
  using vask::UIExtension::PopupMessageUtility;
  auto* popups = PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup =
      popups ? popups->CreateMessage(PopupMessageUtility::MessageType::Notice) : nullptr;
  if (!popup) {
    engine::LogWarning("Manager.Scene: no popup layer for the notice");
    return;
  }
  // The callback can run after this method returns, so it captures the popup pointer by value;
  // Dispose() comes last because the popup is finished with then.
  popup->SetupElement(Manager::StringTable().Lang(vask::global::TextId(vask::global::Shown::Notice)).content, std::string(), [popup] {
    vask::util::DataManager::SetNoticeForceCloseCheckDAY();
    popup->Dispose();
  }, nullptr);
}

}  // namespace Manager
