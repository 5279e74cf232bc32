// The boot sequence, the moves between the title and the game view, chapter jumps and sprite lookup, on the
// real main scene with the built tables.
#include <algorithm>

#include "CoreFixture.h"
#include "engine/store/SaveFile.h"
#include "chat/outcome/DeathUIComponent.h"
#include "config/Define.h"
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "state/OptionSetting.h"
#include "text/StringTable.h"

namespace core_test {
namespace {

int CountLines(const engine::LogCapture& log, const std::string& text) {
  int count = 0;
  for (const std::string& line : log.Texts())
    if (line == text) ++count;
  return count;
}

TEST_F(CoreTest, BootEndsOnTheReadyTitleWithTheServicesInPlace) {
  engine::LogCapture log;
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  EXPECT_EQ(CountLines(log, "Create CoreSystem!"), 1);
  // The holder shares the option stores and the configuration with their owners.
  EXPECT_EQ(&Core::System().OptionSetting(), &DataManager::OptionStore());
  EXPECT_EQ(&Core::System().OpitonSettingWithPlaying(), &DataManager::PlayingOptionStore());
  EXPECT_EQ(&Core::System().Setting(), &CoreSystem::Setting::Instance());
  const auto& display = Core::System().GetAppConfiguration();
  EXPECT_EQ(display.TargetFrameRate(), 60);
  EXPECT_EQ(display.Orientation(), CoreSystem::AppConfiguration::ScreenOrientation::Portrait);
  EXPECT_EQ(display.SleepTimeout(), CoreSystem::AppConfiguration::NeverSleep);
  // The volumes of the options reach the audio categories.
  EXPECT_FLOAT_EQ(vask::media::SoundManager::CategoryVolume(vask::media::SoundManager::MUSIC_CATEGORY),
                  DataManager::BackgroundMusicVolume());
  EXPECT_FLOAT_EQ(vask::media::SoundManager::CategoryVolume(vask::media::SoundManager::SOUND_CATEGORY),
                  DataManager::EffectSoundVolume());
  // The shared tables and the settings read from them.
  EXPECT_GT(Table::Language().Count(), 0u);
  EXPECT_TRUE(CoreSystem::Setting::Instance().Contains(CoreSystem::Setting::DEFAULT_GAME_SPEED));
  // The title's ready lines.
  EXPECT_TRUE(title_->continueText->Owner()->ActiveInHierarchy());
  EXPECT_EQ(title_->continueText->GetText(), Manager::StringTable().Lang(vask::global::Define::TAP_TO_CONTINUE).content);
  EXPECT_EQ(title_->loadingDescText->GetText(), Manager::StringTable().Lang(vask::global::Define::TURN_ON_MUSIC).content);
  EXPECT_FALSE(title_->loadingText->Owner()->ActiveInHierarchy());
  // The store login was initialised with the client id, its answer delivered on the main thread.
  EXPECT_TRUE(sdk::TapSdk::IsInitialized());
  EXPECT_EQ(sdk::TapSdk::ClientId(), AppMain::TapClientId());
  // The adapters exist; the advert network stays marked not initialised.
  auto* plugins = vask::plugin::PluginManager::Get();
  ASSERT_NE(plugins->Admob(), nullptr);
  EXPECT_FALSE(plugins->Admob()->IsInitialized());
  EXPECT_NE(plugins->Tapjoy(), nullptr);
  ASSERT_NE(plugins->GameService(), nullptr);
  const auto& events = vask::util::BiTrackingManager::GetInstance().Events();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front().actionType, "Login");
  EXPECT_EQ(events.front().actionName, "game_boot");
}

TEST_F(CoreTest, TapsBeforeReadyAndDuringTheFadeOutDoNothing) {
  engine::LogCapture log;
  LoadMain();
  StepSeconds(0.2);
  ASSERT_FALSE(app_->BootComplete());
  title_->Tap();
  StepSeconds(0.1);
  EXPECT_FALSE(app_->SceneManager().IsMoving());
  EXPECT_FALSE(engine::ScreenFade::Get().IsFading());

  ASSERT_TRUE(BootToTitle());
  title_->Tap();
  EXPECT_TRUE(app_->SceneManager().IsMoving());
  StepSeconds(0.3);
  title_->Tap();
  ASSERT_TRUE(StepUntil([this] { return app_->ChapterLoads() > 0 && !app_->SceneManager().IsMoving(); }));
  StepSeconds(0.5);
  EXPECT_EQ(app_->ChapterLoads(), 1);
  EXPECT_EQ(CountLines(log, "Load SpriteAtlas"), 1);
  EXPECT_EQ(CountLines(log, "DoOnCallBackChapterLoad"), 1);
  const auto& events = vask::util::BiTrackingManager::GetInstance().Events();
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const auto& e) { return e.actionName == "enter_game"; }),
            1);
}

TEST_F(CoreTest, BackToTheTitleAndInAgainSkipsTheAtlasesButReloadsTheChapter) {
  engine::LogCapture log;
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  EXPECT_TRUE(app_->spriteAtlas().isLoaded);
  EXPECT_EQ(app_->spriteAtlas().atlas.size(), app_->spriteAtlas().AtlasNameList.size());
  // The title music ended with the entry into the game.
  EXPECT_FALSE(app_->titleBgm->Owner()->ActiveSelf());

  app_->SceneManager().MoveToTitleScene();
  ASSERT_TRUE(StepUntil([this] { return title_->interactable; }));
  EXPECT_FALSE(game_->Owner()->ActiveSelf());
  EXPECT_TRUE(title_->Owner()->ActiveInHierarchy());
  ASSERT_TRUE(EnterGame());
  EXPECT_EQ(app_->ChapterLoads(), 2);
  EXPECT_EQ(app_->spriteAtlas().LoadRequests(), 1);
  EXPECT_EQ(CountLines(log, "Load SpriteAtlas"), 1);
  EXPECT_EQ(CountLines(log, "SpriteAtlas Load Skip"), 1);
  EXPECT_EQ(CountLines(log, "DoOnCallBackChapterLoad"), 2);
  EXPECT_TRUE(Table::ChatData().ContainsKey(DataManager::Id()));
}

TEST_F(CoreTest, SpritesAreFoundByTheLastPartOfTheirName) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  engine::LogCapture log;
  auto plain = app_->GetSprite("portrait_mina");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(app_->GetSprite("Thumbnail/portrait_mina"), plain);
  EXPECT_EQ(app_->GetSprite("a/b/portrait_mina"), plain);
  // The title atlas is the last resort.
  auto title = app_->GetSprite("Thumbnail/title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ(title, app_->uiAtlas->Find("title"));
  EXPECT_TRUE(log.Contains("title is Null!"));
  EXPECT_EQ(app_->GetSprite("Thumbnail/abc"), nullptr);
  EXPECT_TRUE(log.Contains("abc is Null!"));
  EXPECT_EQ(Manager::SpriteAtlas::GetSpriteName("Thumbnail/abc"), "abc");
  EXPECT_EQ(Manager::SpriteAtlas::GetSpriteName("abc"), "abc");
  EXPECT_EQ(Manager::SpriteAtlas::GetSpriteName("a/"), "");
}

TEST_F(CoreTest, AJumpToAChapterWithoutTablesChangesNothing) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  StepSeconds(3.0);
  const int id = DataManager::Id();
  std::vector<vask::data::SavedChatData> saved = chat_->SaveChatDataList();
  ASSERT_FALSE(saved.empty());
  DataManager::SaveChatData(&saved);
  const int loads = app_->ChapterLoads();
  // 7: the loader knows the table but the story ships none; 17 and 99: no such table at all.
  for (int target : {70000100, 170000100, 99}) {
    SCOPED_TRACE(target);
    engine::LogCapture log;
    app_->ResetChatDataPoc(target);
    const int chapter = target == 99 ? 99 : target / 10000000;
    EXPECT_TRUE(log.Contains(std::to_string(chapter) + " 챕터는 없습니다."));
    EXPECT_EQ(DataManager::Id(), id);
    std::vector<vask::data::SavedChatData> stored;
    DataManager::LoadChatData(stored);
    EXPECT_EQ(stored.size(), saved.size());
    EXPECT_FALSE(chat_->SaveChatDataList().empty());
    EXPECT_EQ(app_->ChapterLoads(), loads);
  }
}

TEST_F(CoreTest, AJumpToAnotherChapterStartsItWithAnEmptyTranscript) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  StepSeconds(3.0);
  ASSERT_FALSE(chat_->SaveChatDataList().empty());
  std::vector<vask::data::SavedChatData> saved = chat_->SaveChatDataList();
  DataManager::SaveChatData(&saved);
  const int loads = app_->ChapterLoads();

  app_->ResetChatDataPoc(20000100);
  EXPECT_EQ(DataManager::Id(), 20000100);
  // On disk at once, together: a crash now finds the new row with its (empty) transcript.
  EXPECT_EQ(engine::SaveFile::LoadInt("ChatID", DataManager::AutoSavedGameDataFilePath, -1).value, 20000100);
  EXPECT_TRUE(engine::SaveFile::LoadRecordList("ChatDataList", DataManager::AutoSavedGameDataFilePath).value.empty());
  std::vector<vask::data::SavedChatData> stored;
  DataManager::LoadChatData(stored);
  EXPECT_TRUE(stored.empty());
  EXPECT_TRUE(chat_->SaveChatDataList().empty());
  EXPECT_EQ(app_->ChapterLoads(), loads + 1);
  ASSERT_TRUE(StepUntil([] { return Table::ChatData().ContainsKey(20000100); }));
  EXPECT_FALSE(Table::ChatData().ContainsKey(10000100));
  // Play resumes at the new id: the first rows of chapter 2 appear.
  ASSERT_TRUE(StepUntil([this] { return !chat_->SaveChatDataList().empty(); }));
  EXPECT_EQ(chat_->SaveChatDataList().front().id / 10000000, 2);
}

TEST_F(CoreTest, MusicVolumeZeroKeepsTheTitleMusicOff) {
  for (float volume : {0.0f, 0.6f}) {
    SCOPED_TRACE(volume);
    ResetGlobals();
    engine::ScreenFade::Get().LoadPresets(BuildDir() + "/Resources/Transition Data");
    DataManager::SetBackgroundMusicVolume(volume);
    LoadMain();
    StepSeconds(0.1);
    EXPECT_EQ(app_->titleBgm->IsRequested(), volume > 0.0f);
    // The shared tables are read while the audio loads, but no music starts before the option's volume is
    // in place.
    float heardAt = -1.0f;
    ASSERT_TRUE(StepUntil([&] {
      if (heardAt < 0 && engine::AudioSystem::Get().CurrentMusic() == app_->titleBgm->audioId)
        heardAt = vask::media::SoundManager::CategoryVolume(vask::media::SoundManager::MUSIC_CATEGORY);
      return TitleReady();
    }));
    if (volume > 0.0f) {
      EXPECT_FLOAT_EQ(heardAt, volume);
    }
    // The audio configuration read during the boot does not leave the title silent.
    EXPECT_EQ(engine::AudioSystem::Get().CurrentMusic() == app_->titleBgm->audioId, volume > 0.0f);
  }
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

TEST_F(CoreTest, ADeathGoesToTheDeathViewOrWithoutOneBackToTheChat) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  StepSeconds(2.0);
  const bool hasDeathView = game_->GetComponentInChildren<vask::ui::DeathUIComponent>(true) != nullptr;
  engine::LogCapture log;
  DataManager::SaveChatDataWithEmptyData();
  DataManager::SetId(10000100);
  chat_->SaveChatDataList().clear();
  app_->SceneManager().MoveToDeathScene(8003);
  EXPECT_TRUE(app_->SceneManager().IsMoving());
  ASSERT_TRUE(StepUntil([this] { return !app_->SceneManager().IsMoving(); }));
  if (hasDeathView) {
    EXPECT_TRUE(game_->GetComponentInChildren<vask::ui::DeathUIComponent>(true)->Owner()->ActiveInHierarchy());
  } else {
    EXPECT_TRUE(log.Contains("no death view for 8003; back to the chat"));
    // Play goes on at the restart point.
    ASSERT_TRUE(StepUntil([this] { return !chat_->SaveChatDataList().empty(); }));
    EXPECT_EQ(chat_->SaveChatDataList().front().id / 10000000, 1);
    EXPECT_FALSE(engine::ScreenFade::Get().Covers());
  }
}

}  // namespace
}  // namespace core_test

namespace core_test {
namespace {

TEST_F(CoreTest, AStoreLoginThatFailsToStartLeavesTheBootGoing) {
  sdk::TapSdk::Behaviour refused;
  refused.initFails = true;
  sdk::TapSdk::SetBehaviour(refused);
  engine::LogCapture log;
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  EXPECT_FALSE(sdk::TapSdk::IsInitialized());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "TapSdk: "));
  ASSERT_TRUE(EnterGame());
}

}  // namespace
}  // namespace core_test
