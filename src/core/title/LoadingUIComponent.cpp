/*
 * Carries the title from boot to the move into the game view. Start plays the opening, whose end
 * shows the message root and, while the boot still runs, the loading presentation;
 * OnInitializeComplete replaces that with the ready lines and opens the tap. The two may finish in
 * either order, and initializeComplete_ decides which presentation stays. interactable gates Tap,
 * and an accepted tap clears it, so the move to the game starts once.
 */
#include "core/title/LoadingUIComponent.h"

#include "config/Define.h"
#include "core/AppMain.h"
#include "core/title/LoadingText.h"
#include "core/title/SandGlass.h"
#include "core/title/TitleImage.h"
#include "core/title/TitleMusic.h"
#include "engine/base/Log.h"
#include "engine/ui/MemoryReport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Animator.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "config/GameSetting.h"
#include "platform/BiTrackingManager.h"
#include "platform/PlatformComponents.h"
#include "platform/TapLogInComponent.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

using vask::util::DataManager;

namespace vask::ui {

namespace {
// Returned by reference so that Get can fill the one shared pointer and OnDestroy can clear it.
LoadingUIComponent*& Cached() {
  static LoadingUIComponent* instance = nullptr;
  return instance;
}

std::string InterfaceText(int id) { return Manager::StringTable().Lang(id).content; }
}  // namespace

LoadingUIComponent* LoadingUIComponent::Get() {
  // A destroyed instance counts as absent and is searched for again. A failed search stores null,
  // so the next call searches and logs once more.
  LoadingUIComponent*& cached = Cached();
  if (cached && !cached->IsDestroyed()) return cached;
  cached = engine::Scene::FindObjectOfType<LoadingUIComponent>(true);
  if (!cached) engine::LogError("No gameObject found that LoadingUIComponent is attached");
  return cached;
}

void LoadingUIComponent::DeclareFields(engine::FieldTable<LoadingUIComponent>& table) {
  table.Field("titleImage", &LoadingUIComponent::titleImage)
      .Field("logoText", &LoadingUIComponent::logoText)
      .Field("progressSlider", &LoadingUIComponent::progressSlider)
      .Field("loadingDescText", &LoadingUIComponent::loadingDescText)
      .Field("continueText", &LoadingUIComponent::continueText)
      .Field("loadingIcon", &LoadingUIComponent::loadingIcon)
      .Field("magnifierIcon", &LoadingUIComponent::magnifierIcon)
      .Field("loadingText", &LoadingUIComponent::loadingText)
      .Field("title", &LoadingUIComponent::title)
      .Field("titleBgm", &LoadingUIComponent::titleBgm)
      .Field("rootMessageTexts", &LoadingUIComponent::rootMessageTexts);
}

// Has to run before OnInitializeComplete: run afterwards, it would close the tap again until
// another completion arrives.
void LoadingUIComponent::Initialize() {
  interactable = false;
  initializeComplete_ = false;
}

void LoadingUIComponent::Start() {
  // Stays hidden through the opening; DoOnEndStartAnimnation shows it.
  if (rootMessageTexts) rootMessageTexts->SetActive(false);
  // Only a volume of exactly 0 keeps the track from being requested; 0.01 still plays it.
  if (titleBgm) {
    if (DataManager::BackgroundMusicVolume() == 0.0f)
      titleBgm->Stop();
    else
      titleBgm->Play();
  }
  // The picture of the player's language from the first frame, not only after a return to the title.
  if (title) title->Init();
  // Follows Init because the covering size is worked out from the proportions of the sprite now
  // set.
  FitTitle();
  if (global::GameSetting::Instance().UseStoreLoginGate) TapLogInComponent::CreateWindow(Owner());
  util::BiTrackingManager::GetInstance().TrackingEvent(util::BiTrackingManager::Action::Login, "game_boot");
  // Without a title picture the end step runs at once, so the loading line still appears.
  if (title)
    title->PlayOpening([this] { DoOnEndStartAnimnation(); });
  else
    DoOnEndStartAnimnation();
}

void LoadingUIComponent::FitTitle() {
  if (!title) return;
  title->Fit(Transform().Size());
}

void LoadingUIComponent::DoOnEndStartAnimnation() {
  // Comes before the early return, since Start hid the root and it is needed in both orders of
  // events.
  if (rootMessageTexts) rootMessageTexts->SetActive(true);
  // A boot that finished during the opening has set the ready lines already: the loading presentation
  // would cover them and never be taken away again.
  if (initializeComplete_) return;
  if (loadingIcon) loadingIcon->Begin();
  PlayMagnifier("Start");
  DoSetLoadingText(true);
  if (loadingDescText) loadingDescText->Owner()->SetActive(false);
  if (continueText) continueText->Owner()->SetActive(false);
}

void LoadingUIComponent::OnInitializeComplete() {
  initializeComplete_ = true;
  DoNextDescription();
  if (loadingIcon) loadingIcon->End();
  PlayMagnifier("End");
  // From here a tap is accepted, even while the opening is still playing.
  interactable = true;
  engine::LogInfo("Title: ready for a tap");
  if (std::string memory = engine::MemoryReportLine(); !memory.empty()) engine::LogInfo(memory);
}

// Refreshes the picture and the ready lines but leaves interactable alone, so it does not open the
// tap by itself.
void LoadingUIComponent::Ready() {
  if (title) title->Init();
  DoNextDescription();
}

// Each ready line is activated and given its label text anew on every call, so repeated calls do
// no harm.
void LoadingUIComponent::DoNextDescription() {
  DoSetLoadingText(false);
  if (loadingDescText) {
    loadingDescText->Owner()->SetActive(true);
    loadingDescText->SetText(InterfaceLabelText(loadingDescText));
  }
  if (continueText) {
    continueText->Owner()->SetActive(true);
    continueText->SetText(InterfaceLabelText(continueText));
  }
}

void LoadingUIComponent::DoSetLoadingText(bool enable) {
  if (loadingText) loadingText->SetEnable(enable);
}

void LoadingUIComponent::PlayMagnifier(const char* state) {
  if (magnifierIcon) magnifierIcon->SetTrigger(state);
}

// Shows the title with the tap closed; it takes another OnInitializeComplete to open it.
void LoadingUIComponent::OnActivate() {
  interactable = false;
  Owner()->SetActive(true);
}

void LoadingUIComponent::OnDisActivate() { Owner()->SetActive(false); }

void LoadingUIComponent::OnPointerClick(engine::PointerEventData& /*event*/) { Tap(); }

void LoadingUIComponent::Tap() {
  // A tap while something covers the title is dropped with interactable untouched, so a later one
  // can still succeed.
  if (!interactable || vask::plugin::CoversTitle()) return;
  // Cleared before anything else happens, so a second tap cannot start the move again.
  interactable = false;
  // Let go before the fade: while requested, TitleMusic tries to start its track on each update
  // and would bring it back, and its Stop would cut the sound at once.
  if (titleBgm) titleBgm->Release();
  media::SoundManager::Music_Stop(1.0f);
  media::SoundManager::EFM_Play(std::string(global::Define::INTRO_CLICK_EFM));
  // With the popup up, the move waits for its button. When no popup can be made, the code falls
  // through, clears the alarm and moves on, so the player is not stuck on the title.
  if (DataManager::SaveDataBrokenAlarm() && ShowBrokenSavePopup()) {
    util::BiTrackingManager::GetInstance().TrackingEvent(util::BiTrackingManager::Action::Login, "enter_game");
    return;
  }
  DataManager::SetSaveDataBrokenAlarm(false);
  if (AppMain* app = AppMain::Ins()) app->SceneManager().BeginMoveTitleSceneToGameScene();
  util::BiTrackingManager::GetInstance().TrackingEvent(util::BiTrackingManager::Action::Login, "enter_game");
}

bool LoadingUIComponent::ShowBrokenSavePopup() {
  auto* popups = ::vask::UIExtension::PopupMessageUtility::Get();
  ::vask::UIExtension::PopupMessage* popup =
      popups ? popups->CreateMessage(::vask::UIExtension::PopupMessageUtility::MessageType::OneButton) : nullptr;
  if (!popup) return false;
  popup->SetupElement(
      InterfaceText(global::TextId(global::Shown::BrokenSave)), InterfaceText(global::TextId(global::Shown::Confirm)),
      [popup] {
        // The alarm is cleared on confirmation, and then the move that Tap held back begins.
        popup->Dispose();
        DataManager::SetSaveDataBrokenAlarm(false);
        if (AppMain* app = AppMain::Ins()) app->SceneManager().BeginMoveTitleSceneToGameScene();
      },
      nullptr);
  return true;
}

void LoadingUIComponent::OnDestroy() {
  // Clears the pointer only if it is this instance, so that a newer title already cached is kept.
  if (Cached() == this) Cached() = nullptr;
}

void RegisterTitleComponents() {
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<LoadingUIComponent>("LoadingUIComponent");
  registry.RegisterOnce<Title::LoadingText>("LoadingText");
  registry.RegisterOnce<Title::SandGlass>("SandGlass");
  registry.RegisterOnce<Title::TitleImage>("TitleImage");
  registry.RegisterOnce<Title::TitleMusic>("TitleMusic");
}

}  // namespace vask::ui
