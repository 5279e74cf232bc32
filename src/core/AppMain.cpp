/*
 * Boots the game and moves it between the title, the chat and the death scene. Awake builds the
 * screens that are absent and hands callbacks to the other modules; Start then sets off the table
 * and audio loads, and whichever ends last runs DoOnCommonDBAndAudioReady. Later chapter loads
 * come from NextChapterStart or ResetChatDataPoc and meet in DoChapterLoad, whose completion
 * enters the chat or falls back to the title. The flag jumpLoad_ tells that completion which of
 * the two began the load.
 */
#include "core/AppMain.h"

#include <filesystem>
#include <utility>

#include "config/Define.h"
#include "config/Setting.h"
#include "core/Autoplay.h"
#include "core/StoryStart.h"
#include "core/Core.h"
#include "core/LanguageName.h"
#include "core/TextDataManger.h"
#include "core/TimelineHostOfGame.h"
#include "core/title/LoadingUIComponent.h"
#include "core/title/TitleMusic.h"
#include "data/DataBaseManager.h"
#include "data/TableLoad.h"
#include "economy/ADSManager.h"
#include "economy/StoreUIComponent.h"
#include "economy/Util.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/scene/Resources.h"
#include "engine/ui/Input.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/SpriteAtlas.h"
#include "media/SoundManager.h"
#include "devtools/DebugActions.h"
#include "devtools/DebugOverlay.h"
#include "platform/PlatformComponents.h"
#include "platform/PluginManager.h"
#include "sdk/TapSdk.h"
#include "shell/GameUIComponent.h"
#include "shell/ShellComponents.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "state/ReadingComfort.h"
#include "text/Languages.h"
#include "text/StringTable.h"
#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeCardUIComponent.h"
#include "collections/CollectionKit.h"
#include "core/PrefabManager.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/SettingUIComponent.h"

#ifndef TL_TAP_CLIENT_ID
#define TL_TAP_CLIENT_ID "tl6x2desktop00000a"
#endif

using vask::util::DataManager;

const std::string& AppMain::TapClientId() {
  // The static keeps the string alive for the whole run, so the returned reference stays valid.
  static const std::string id = TL_TAP_CLIENT_ID;
  return id;
}

AppMain::AppMain() { vask::chat::InstallStoryResources(this); }
AppMain::~AppMain() {
  vask::chat::RemoveStoryResources(this);
  // Collections hold a bare pointer to this object's font manager. It is cleared only if it still
  // points here, so a manager registered by another object is left in place.
  if (vask::ui::CollectionFontManager() == &fontManager_) vask::ui::SetCollectionFontManager(nullptr);
}

void AppMain::DeclareFields(engine::FieldTable<AppMain>& table) {
  // The scene's "uiAtlas" field fills the name uiAtlasName_, not the atlas itself; Awake loads the
  // atlas from that name.
  table.Field("titleBgm", &AppMain::titleBgm).Field("uiAtlas", &AppMain::uiAtlasName_);
}

// The callbacks set here look up AppMain::Ins() when they are called instead of capturing this, so
// one that fires when there is no AppMain does nothing.
void AppMain::Awake() {
  EnsureGameRoot();
  EnsurePopupLayer();
  ADSManager::Launch();
  Utility::Util::SetBannerSpaceLayout([](float padding) {
    if (auto* game = vask::ui::GameUIComponent::Get()) game->UpdateSafeAreaController(padding);
  });
  // DoInit changes all fonts once during the boot; a panel built after that would keep its
  // template's font without this callback.
  vask::ui::GameUIComponent::SetPanelBuilt([](engine::GameObject* panel) {
    if (AppMain* app = AppMain::Ins()) app->FontManager().ChangeFontOfLateObject(panel);
  });
  vask::ui::StoreUIComponent::SetGameScreenInteractable([] {
    auto* game = vask::ui::GameUIComponent::Get();
    // With no game screen present there is nothing to block the store, so the answer is true.
    return !game || game->interactable;
  });
  Core::Init();
  DataManager::InitDefualtES3Setting();
  // An empty name leaves the shared atlas unset, and GetSprite then looks in the chapter atlas
  // alone.
  if (!uiAtlasName_.empty()) uiAtlas = engine::SpriteLibrary::Get().LoadAtlas(uiAtlasName_);
  vask::ui::SetCollectionFontManager(&fontManager_);
  core::InstallTimelineHost();
  // The chat player hands chapter changes and deaths over to the application.
  vask::ui::ChatUIComponent::SetResetChatDataPoc([](int id) {
    if (AppMain* app = AppMain::Ins()) app->ResetChatDataPoc(id);
  });
  vask::ui::ChatUIComponent::SetStoryDeadEnd([] {
    if (AppMain* app = AppMain::Ins()) app->DoStoryDeadEnd();
  });
  vask::ui::ChatUIComponent::SetMoveToDeathScene([](int value) {
    if (AppMain* app = AppMain::Ins()) app->SceneManager().MoveToDeathScene(value);
  });
  // The developer jump takes the same path as the story's own chapter changes, with the same
  // checks and the same save.
  devtools::DebugActions::SetJumpHandler([](int id) {
    if (AppMain* app = AppMain::Ins()) app->ResetChatDataPoc(id);
  });
  vask::ui::SettingUIComponent::SetSceneFlow({
      [] { if (AppMain* app = AppMain::Ins()) app->SceneManager().DoShowGameLinkWindow(); },
      [] { if (AppMain* app = AppMain::Ins()) app->SceneManager().MoveToTitleScene(); },
      [] { if (AppMain* app = AppMain::Ins()) app->SceneManager().BeginMoveTitleSceneToGameScene(); },
  });
  vask::ui::OutcomeCardUIComponent::SetNextChapterStart([] {
    if (AppMain* app = AppMain::Ins()) app->NextChapterStart();
  });
  vask::ui::OutcomeCardUIComponent::SetMoveDeathToGameScene([] {
    if (AppMain* app = AppMain::Ins()) app->SceneManager().MoveDeathToGameScene();
  });
}

void AppMain::EnsurePopupLayer() {
  if (engine::Scene::FindObjectOfType<vask::UIExtension::PopupMessageUtility>(true)) return;
  // Without an object tagged as the popup root, the layer goes on this component's own object, so
  // popups still have a host.
  engine::GameObject* root = engine::Scene::FindWithTag(TagPopUpRoot, true);
  (root ? root : Owner())->AddComponent<vask::UIExtension::PopupMessageUtility>();
}

// A game screen already in the scene is kept as it is. A missing template or a failed build is
// logged and the boot goes on without the screen, which is why users of GameUIComponent::Get()
// test for null.
void AppMain::EnsureGameRoot() {
  if (GetComponentInChildren<vask::ui::GameUIComponent>(true)) return;
  if (!engine::Resources::Exists(std::string(GameRootTemplate) + ".json")) {
    engine::LogError(engine::Format("AppMain: the main canvas has no game screen and {0} is missing", GameRootTemplate));
    return;
  }
  engine::SceneLoadResult built = engine::LoadTemplateCached(GameRootTemplate)->Build(Owner());
  if (!built.root) {
    engine::LogError("AppMain: " + built.error);
    return;
  }
  built.root->SetActive(false);
  // Beneath the title root, which covers it while both are shown.
  if (engine::GameObject* title = Owner()->Find("TitleRoot")) built.root->SetSiblingIndex(title->SiblingIndex());
}

void AppMain::Start() {
  // The language must be settled before DataBaseManager_CommLoad below, which turns it into the
  // code of the tables to read.
  DataManager::InitLanguageSetting();
  DataManager::InitPlayerData();
  vask::util::NotificationUtility::Ins().Initialize();
  // The shared tables are read while the audio configuration loads and the device opens: neither waits for
  // the other, and the boot goes on once both are in.
  DataBaseManager_CommLoad();
  StartRoutine(DoLoadAudioController());
  // The boot does not wait for this service; a failure is only logged.
  sdk::TapSdk::Init(TapClientId(), [](bool success, const std::string& message) {
    if (!success) engine::LogWarning("TapSdk: " + message);
  });
}

engine::Routine AppMain::DoLoadAudioController() {
  co_await engine::NextFrame();
  DoCheckATT();
  DoInit();
  // The shared tables' reads started this frame and are looked at in the next one; a device that cannot be
  // opened holds the main thread for tens of milliseconds, so the audio starts after that look.
  co_await engine::NextFrame();
  // Nothing plays before the volumes are applied: the title music starts only once the configuration is in
  // place, and the completion that puts it there applies them.
  vask::media::SoundManager::Init([this] { DoOnCallBackLoadAudioComplete(); });
}

// The volumes are applied before the flag is set, so the boot cannot go on with unset volumes. If
// the tables are still being read, DoOnCallBackCommonDBLoad takes the boot further.
void AppMain::DoOnCallBackLoadAudioComplete() {
  vask::media::SoundManager::Music_Volume(DataManager::BackgroundMusicVolume());
  vask::media::SoundManager::EFM_Volume(DataManager::EffectSoundVolume());
  audioLoaded_ = true;
  if (tablesRead_) DoOnCommonDBAndAudioReady();
}

// A title scene, database or text manager that the scene lacks is passed over here, so the other
// parts still start.
void AppMain::DoInit() {
  sceneManager_.Init();
  if (sceneManager_.titleScene) sceneManager_.titleScene->Initialize();
  fontManager_.ChangeAllFonts();
  if (DataBaseManager* database = DataBaseManager::Ins()) database->Init();
  if (TextDataManger* text = TextDataManger::Ins()) text->Init();
  vask::plugin::PluginManager::Get()->Init();
}

void AppMain::DataBaseManager_CommLoad() {
  auto language = static_cast<vask::data::Languages>(DataManager::LanguageSetting());
  std::string code(core::LanguageName(language));
  DataBaseManager* database = DataBaseManager::Ins();
  if (!database) {
    engine::LogError("AppMain: the scene has no DataBaseManager; the tables cannot be read");
    // The callback is never called on this path, so tablesRead_ stays false and the boot does not
    // complete.
    return;
  }
  database->CommDBLoad(code, [this] { DoOnCallBackCommonDBLoad(); });
}

void AppMain::DoOnCallBackCommonDBLoad() {
  tablesRead_ = true;
  if (audioLoaded_) DoOnCommonDBAndAudioReady();
}

// Each of the two callbacks sets its own flag and then tests the other's, so only the later one
// gets here. Settings are filled first, because a key read before that gives 0 or an empty text.
// The saved game is loaded before the story start is applied, and the title is told last, when
// everything it may lead to is in place.
void AppMain::DoOnCommonDBAndAudioReady() {
  CoreSystem::Setting::Instance().Init();
  Core::System().OptionSetting().Init();
  Core::System().OpitonSettingWithPlaying().Init();
  vask::util::ReadingComfort::Apply();
  if (PrefabManager* prefabs = PrefabManager::Ins()) prefabs->Load();
  DataManager::LoadGameDataFromAutoSavedGameData();
  core::ApplyStoryStart();
  DoInitLoadingUI();
  bootComplete_ = true;
}

void AppMain::DoInitLoadingUI() {
  if (sceneManager_.titleScene) sceneManager_.titleScene->OnInitializeComplete();
}

// Clearing the flag makes DoCheckPlayableRow treat this load as a normal resume. The sprites are
// loaded first and the chapter's tables only after them.
void AppMain::NextChapterStart() {
  jumpLoad_ = false;
  spriteAtlas_.Load([this] { DoOnCompleteLoadAtlas(); });
}

void AppMain::DoOnCompleteLoadAtlas() {
  if (titleBgm) titleBgm->Owner()->SetActive(false);
  DoChapterLoad();
}

void AppMain::DoChapterLoad() {
  DataBaseManager* database = DataBaseManager::Ins();
  if (!database) {
    engine::LogError("AppMain: the scene has no DataBaseManager; the chapter cannot be read");
    return;
  }
  // A missing table loader gets one more Init(). The old chapter's chat tables are then cleared
  // before the new read begins.
  if (database->m_tableLoad == nullptr) database->Init();
  if (database->m_tableLoad) database->m_tableLoad->ClearChatDataTables();
  // Counts loads that were started, whether or not they complete.
  ++chapterLoads_;
  database->ChapterDataLoad(DataManager::Chapter(), DataManager::LanguageSetting(),
                            [this] { DoOnCallBackChapterLoad(); });
}

void AppMain::DoOnCallBackChapterLoad() {
  engine::LogInfo("DoOnCallBackChapterLoad");
  // The chat is set up only for a position that has a row; otherwise the player goes back to the
  // title.
  if (!DoCheckPlayableRow()) {
    sceneManager_.MoveToTitleScene();
    return;
  }
  sceneManager_.InitChatUI();
  sceneManager_.EndMoveTitleSceneToGameScene();
}

bool AppMain::DoCheckPlayableRow() {
  const auto rowExists = [](int id) { return Manager::StringTable().GetChatData(id) != nullptr; };
  // The exchange reads and clears the flag in one step, so a jump affects just one load. A normal
  // load lets DataManager settle where to resume, testing rows through rowExists, and fails only
  // when nothing is playable. A jump accepts no substitute: the exact id must be in the table.
  if (!std::exchange(jumpLoad_, false))
    return DataManager::ResumeAfterStoryChange(rowExists) != DataManager::StoryChangeResume::NothingToPlay;
  if (rowExists(DataManager::Id())) return true;
  engine::LogError(engine::Format("ChatData ID: {0} is not in chapter {1}'s table; play cannot go on there",
                                  DataManager::Id(), DataManager::Chapter()));
  return false;
}

void AppMain::DoStoryDeadEnd() {
  // When ResetChatDataPoc calls this for a missing chapter, the id has not been changed yet, so
  // the save keeps the old position.
  DataManager::TryToSaveUserGameData();
  sceneManager_.MoveToTitleScene();
}

// Repeats the end of the boot, reloading the autosave and telling the title, without reading the
// tables or settings again.
void AppMain::SetCompleteAndReStart() {
  DataManager::LoadGameDataFromAutoSavedGameData();
  DoInitLoadingUI();
}

bool AppMain::ChapterHasTables(int chapter) const { return TableLoad::HasChapterTables(chapter); }

void AppMain::ResetChatDataPoc(int id) {
  engine::LogInfo(engine::Format("ResetChatDataPoc > _id : {0}", id));
  // Integer division drops the row part of the id: if CHAPTER_DIGIT_VAR were 1000, id 3012 would
  // give chapter 3. A bare 99 names the chapter itself, so it skips the division and is stored
  // below as 99 times that factor, which divides back to 99.
  const int chapter = id == 99 ? 99 : id / vask::global::Define::CHAPTER_DIGIT_VAR;
  if (!ChapterHasTables(chapter)) {
    engine::LogWarning(engine::Format("{0} 챕터는 없습니다.", chapter));
    // Play cannot go on there: the player is not left before a chat (or a faded screen) that never moves.
    DoStoryDeadEnd();
    return;
  }
  DataManager::SetId(id == 99 ? 99 * vask::global::Define::CHAPTER_DIGIT_VAR : id);
  // The new position and its emptied transcript land as one step: a crash never pairs the old row with an
  // empty transcript.
  DataManager::SaveJump();
  if (auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>(true)) {
    // The chat's routines stop before its list is emptied, so none of them goes on with the old
    // chapter's messages.
    chat->StopAllRoutines();
    chat->SaveChatDataList().clear();
  }
  // Set just before the load, so the completion checks for this exact id. The sprite atlas is not
  // loaded again on this path.
  jumpLoad_ = true;
  DoChapterLoad();
}

// The raw name is first turned into the atlas form, which both lookups use. The chapter's sprites
// win over the shared atlas, and the result is null when neither has the name.
std::shared_ptr<engine::Sprite> AppMain::GetSprite(const std::string& myRawSpriteName) {
  const std::string name = Manager::SpriteAtlas::GetSpriteName(myRawSpriteName);
  if (auto sprite = spriteAtlas_.GetSprite(name)) return sprite;
  return uiAtlas ? uiAtlas->Find(name) : nullptr;
}

void AppMain::Update() {
  if (engine::Input::GetKeyUp(engine::KeyCode::Escape)) {
    // The top popup first, then the promotion windows, then the developer overlay (with the debug switch
    // on), then the game screen's own panels and tabs.
    auto* popups = vask::UIExtension::PopupMessageUtility::Get();
    // The empty branches are intended: each condition does the closing itself and returns true
    // when it used the key, which ends the chain. One press thus closes one thing.
    if (popups && popups->Close()) {
    } else if (vask::plugin::ClosePromotionPanel()) {
    } else if (devtools::DebugOverlay::Get().HandleBack()) {
    } else if (auto* game = vask::ui::GameUIComponent::Get()) {
      game->OnEscClick();
    }
  }
  // The desktop's keys: Space taps the title or the chat, 1 to 4 press the replies of a choice.
  // The title stays active beneath the game screen, so a chat on screen takes the key first.
  if (engine::Input::GetKeyDown(engine::KeyCode::Space)) {
    // This search leaves out inactive chats, unlike the one in ResetChatDataPoc, so a hidden chat
    // lets the key reach the title.
    if (auto* chat = engine::Scene::FindObjectOfType<vask::ui::ChatUIComponent>()) {
      engine::PointerEventData tap;
      chat->OnPointerClick(tap);
    } else if (auto* title = sceneManager_.titleScene; title && title->Owner()->ActiveInHierarchy()) {
      title->Tap();
    }
  }
  constexpr engine::KeyCode replyKeys[] = {engine::KeyCode::Alpha1, engine::KeyCode::Alpha2, engine::KeyCode::Alpha3,
                                           engine::KeyCode::Alpha4};
  // Replies count from 0, so key 1 picks reply 0 and key 4 picks reply 3.
  for (int i = 0; i < 4; ++i)
    if (engine::Input::GetKeyDown(replyKeys[i])) core::PickShownReply(i);
}

namespace core {

// Scene data names components by these strings, so a spelling such as "TextDataManger" must stay
// the same on both sides. This has to run before a scene that uses them is built.
void RegisterComponents() {
  vask::ui::RegisterShellComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<AppMain>("AppMain");
  registry.RegisterOnce<TextDataManger>("TextDataManger");
  registry.RegisterOnce<DataBaseManager>("DataBaseManager");
  registry.RegisterOnce<TableLoad>("TableLoad");
  registry.RegisterOnce<PrefabManager>("PrefabManager");
  registry.RegisterOnce<vask::plugin::PluginManager>("PluginManager");
  vask::ui::RegisterTitleComponents();
}

}  // namespace core
