#include "core/Scene.h"

#include "core/AppMain.h"
#include "core/title/LoadingUIComponent.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "shell/GameUIComponent.h"
#include "shell/TransitionComponent.h"
#include "state/DataManager.h"
#include "chat/ChatUIComponent.h"

#if __has_include("shell/PopupMessageUtility.h")
#include "shell/PopupMessage.h"
#include "shell/PopupMessageUtility.h"
#include "text/StringTable.h"
#define TL_HAVE_POPUPS 1
#endif

#if __has_include("chat/outcome/DeathUIComponent.h")
#include "chat/outcome/DeathUIComponent.h"
#define TL_HAVE_DEATH_VIEW 1
#endif

namespace Manager {

namespace {

// The game screen's own initialisation when it has one; otherwise the least that enters play: the game
// root shown and the chat player started on the current row.
template <class G>
void InitGameChat(G* game) {
  if constexpr (requires { game->InitChatUI(); }) {
    game->InitChatUI();
  } else {
    game->Owner()->SetActive(true);
    if (auto* chat = game->template GetComponentInChildren<vask::ui::ChatUIComponent>(true)) {
      chat->Owner()->SetActive(true);
      chat->BeginPlay();
    }
  }
}

#ifdef TL_HAVE_DEATH_VIEW
template <class D>
void InitDeath(D* death, int value) {
  if constexpr (requires { death->InitUI(value); }) death->InitUI(value);
}
template <class D>
void LazyInitDeath(D* death) {
  if constexpr (requires { death->LazyInitUI(); }) death->LazyInitUI();
}
#endif

}  // namespace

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
    if (gameScene) gameScene->Owner()->SetActive(false);
    if (titleScene) {
      titleScene->OnActivate();
      titleScene->Ready();
    }
    Transition()->FadeIn(FadePreset, FadeSeconds, [this] {
      moving_ = false;
      if (AppMain* main = AppMain::Ins()) main->SetCompleteAndReStart();
    });
  });
}

void Scene::MoveToDeathScene(int myValue) {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [this, myValue] {
#ifdef TL_HAVE_DEATH_VIEW
    vask::ui::DeathUIComponent* death =
        gameScene ? gameScene->GetComponentInChildren<vask::ui::DeathUIComponent>(true) : nullptr;
#else
    void* death = nullptr;
#endif
    if (!death) {
      // Without a death view play would stay behind the faded screen: it goes on at the restart point.
      engine::LogError(engine::Format("Manager.Scene: no death view for {0}; back to the chat", myValue));
      InitChatUI();
      Transition()->FadeIn(FadePreset, FadeSeconds, [this] { moving_ = false; });
      return;
    }
#ifdef TL_HAVE_DEATH_VIEW
    InitDeath(death, myValue);
    Transition()->FadeIn(FadePreset, FadeSeconds, [this, death] {
      moving_ = false;
      if (!death->IsDestroyed()) LazyInitDeath(death);
    });
#endif
  });
}

void Scene::MoveDeathToGameScene() {
  moving_ = true;
  Transition()->FadeOut(FadePreset, FadeSeconds, [this] {
    moving_ = false;
    InitChatUI();
  });
}

void Scene::InitChatUI() {
  if (!gameScene) {
    engine::LogError("Manager.Scene: InitChatUI without a game screen");
    return;
  }
  InitGameChat(gameScene);
}

void Scene::DoShowGameLinkWindow() {
#ifdef TL_HAVE_POPUPS
  using vask::UIExtension::PopupMessageUtility;
  auto* popups = PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup =
      popups ? popups->CreateMessage(PopupMessageUtility::MessageType::Notice) : nullptr;
  if (!popup) {
    engine::LogWarning("Manager.Scene: no popup layer for the notice");
    return;
  }
  popup->SetupElement(Manager::StringTable().Lang(72).content, std::string(), [popup] {
    vask::util::DataManager::SetNoticeForceCloseCheckDAY();
    popup->Dispose();
  }, nullptr);
#else
  engine::LogWarning("Manager.Scene: no popup layer for the notice");
#endif
}

}  // namespace Manager
