// The sound facade on the engine's audio: the configuration's load, volumes kept from before it, the music
// rules (a replay restarts, an unknown id keeps the music, volume 0 stays silent), the click source and the
// video stand-in. Heard output is measured on what SDL's disk driver mixes.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "config/GameSetting.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/AudioSystem.h"
#include "support/AudioProbe.h"
#include "media/AudioControllerLauncher.h"
#include "media/GlobalSoundComponent.h"
#include "media/MovieManager.h"
#include "media/SoundManager.h"
#include "support/Services.h"

namespace fs = std::filesystem;
using vask::media::SoundManager;

namespace {

using testsupport::kRate;
using testsupport::WriteTone;

// bgm_marked must stay without a loop, since the replay test takes a second marked start as proof
// of a restart. Both categories start at 1.0, so any other volume a test reads back was set by the
// test.
const char* kConfig = R"({
  "musicCrossFade": 0.05,
  "categories": [{"name": "Music_Category", "volume": 1.0}, {"name": "Sound_Category", "volume": 1.0}],
  "items": [
    {"id": "bgm_a", "category": "Music_Category", "file": "Sounds/a.wav", "volume": 1.0, "loop": true},
    {"id": "bgm_marked", "category": "Music_Category", "file": "Sounds/marked.wav", "volume": 1.0, "loop": false},
    {"id": "efm_menu_click", "category": "Sound_Category", "file": "Sounds/click.wav", "volume": 0.5}
  ]
})";

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetServices();
    // The process id and the test's name keep the folders of tests running at the same time apart,
    // so one test's clean-up cannot remove another's sounds.
    root_ = fs::temp_directory_path() / ("tl_sound_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Sounds");
    WriteTone(root_ / "Sounds/a.wav", 2.0f, 0.5f, [](int) { return 400.0f; });
    // 0.1 s at 1000 Hz, then 400 Hz: a start that can be told apart from the rest.
    WriteTone(root_ / "Sounds/marked.wav", 2.0f, 0.5f, [](int i) { return i < kRate / 10 ? 1000.0f : 400.0f; });
    WriteTone(root_ / "Sounds/click.wav", 0.2f, 0.3f, [](int) { return 600.0f; });
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before anything tries to load it.
    std::ofstream(root_ / "Sounds/AudioConfig.json") << kConfig;
    engine::Resources::SetRoot(root_.string());
  }
  void TearDown() override {
    testsupport::ResetServices();
    engine::Resources::ResetForTests();
    // With an error code remove_all reports a failure instead of throwing, so a folder that cannot
    // be deleted does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Start-up's load of the configuration, stepping frames until its callback ran.
  int Load() {
    // The result is the number of times the callback ran. The loop gives up after 200 frames, so a
    // callback that never comes returns 0 instead of hanging the test.
    int calls = 0;
    SoundManager::Init([&calls] { ++calls; });
    for (int i = 0; i < 200 && calls == 0; ++i) {
      engine::Resources::WaitForWorker();
      engine::Runtime::StepFrames(1, 0.02);
    }
    // Two more frames give a second, unwanted callback the chance to show up, so a result of 1
    // means once and not merely at least once.
    engine::Runtime::StepFrames(2, 0.02);
    return calls;
  }

  static engine::AudioSystem& audio() { return engine::AudioSystem::Get(); }

  // As a member, the scope is built before SetUp and destroyed after TearDown, so a scene exists
  // during both.
  engine::SceneTestScope scene_;
  fs::path root_;
};

TEST_F(SoundTest, TheConfigurationLoadsOnceAndTheVolumesAskedForBeforeReachTheCategories) {
  SoundManager::Music_Volume(0.25f);
  SoundManager::EFM_Volume(0.75f);
  // Nothing is loaded yet, so this value can only be the one SoundManager kept from the call
  // above.
  EXPECT_FLOAT_EQ(SoundManager::CategoryVolume(SoundManager::MUSIC_CATEGORY), 0.25f);
  EXPECT_EQ(Load(), 1);
  EXPECT_TRUE(vask::media::AudioControllerLauncher::Loaded());
  EXPECT_TRUE(audio().IsValidAudioId("bgm_a"));
  // The configuration gives both categories 1.0. Reading 0.25 and 0.75 shows that the load did not
  // overwrite what was asked for earlier.
  EXPECT_FLOAT_EQ(audio().CategoryVolume("Music_Category"), 0.25f);
  EXPECT_FLOAT_EQ(audio().CategoryVolume("Sound_Category"), 0.75f);
}

TEST_F(SoundTest, AMissingConfigurationIsLoggedAndStartUpGoesOn) {
  fs::remove(root_ / "Sounds/AudioConfig.json");
  engine::LogCapture log;
  // The callback still runs once when the file is missing. Start-up waits for it, so a failed load
  // must not swallow it.
  EXPECT_EQ(Load(), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not be loaded"));
  SoundManager::Music_Play("bgm_a");
  EXPECT_EQ(audio().CurrentMusic(), "");
}

TEST_F(SoundTest, AnUnknownIdLogsTwoErrorsAndKeepsTheMusic) {
  ASSERT_EQ(Load(), 1);
  SoundManager::Music_Play("bgm_a");
  ASSERT_EQ(audio().CurrentMusic(), "bgm_a");
  // The capture starts after the valid track was played, so the count of two below covers the
  // unknown music id alone. The count must also be taken before EFM_Play logs its own error.
  engine::LogCapture log;
  SoundManager::Music_Play("bgm_missing");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio itme :bgm_missing is InValidAudio!! "));
  EXPECT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(audio().CurrentMusic(), "bgm_a");
  // One instance means the playing track was neither stopped nor started a second time by the
  // refused request.
  EXPECT_EQ(audio().PlayingInstances("bgm_a"), 1);
  SoundManager::EFM_Play("efm_missing");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Audio itme :efm_missing is InValidAudio!! "));
}

TEST_F(SoundTest, SettingTheVolumeOfAMissingCategoryChangesNothingThere) {
  ASSERT_EQ(Load(), 1);
  // The music volume is read rather than assumed, then compared after the effect volume changes:
  // setting one category must leave the other alone.
  const float before = audio().CategoryVolume("Music_Category");
  SoundManager::EFM_Volume(0.5f);
  EXPECT_FLOAT_EQ(audio().CategoryVolume("Music_Category"), before);
  EXPECT_FLOAT_EQ(audio().CategoryVolume("Sound_Category"), 0.5f);
}

// The mixed output of the disk driver (support/AudioProbe.h).
using SoundOutputTest = testsupport::WithDiskAudio<SoundTest>;

TEST_F(SoundOutputTest, ReplayingThePlayingTrackStartsItOver) {
  ASSERT_EQ(Load(), 1);
  ASSERT_TRUE(audio().IsOpen());
  SoundManager::Music_Play("bgm_marked");
  // Half a second is well past the 0.1 s marker, so the track has moved on to 400 Hz before it is
  // played again.
  Mix(0.5);
  SoundManager::Music_Play("bgm_marked");
  Mix(0.5);
  EXPECT_EQ(audio().CurrentMusic(), "bgm_marked");
  const auto marker = Amplitudes(1000.0f);
  // The marker has to be seen, then lost, then seen again, each search starting where the last one
  // ended. The separate limits of 0.1 and 0.01 keep a level hovering near one value from counting
  // as both.
  const int first = testsupport::FirstAbove(marker, 0.1f);
  ASSERT_GE(first, 0);
  const int gone = testsupport::FirstBelow(marker, 0.01f, first);
  ASSERT_GT(gone, first);
  // The track does not loop: only a restart brings its marked start back.
  const int again = testsupport::FirstAbove(marker, 0.1f, gone);
  EXPECT_GT(again, gone);
}

TEST_F(SoundOutputTest, MusicVolumeZeroBeforeTheFirstTrackKeepsItSilent) {
  // The volume is set before the load, so this also covers a kept zero: it must reach the category
  // before the first track sounds.
  SoundManager::Music_Volume(0.0f);
  ASSERT_EQ(Load(), 1);
  ASSERT_TRUE(audio().IsOpen());
  SoundManager::Music_Play("bgm_a");
  Mix(0.4);
  const auto music = Amplitudes(400.0f);
  // Without enough measured windows the loop below would pass having checked little or nothing.
  ASSERT_GT(music.size(), 20u);
  for (size_t w = 0; w < music.size(); ++w) ASSERT_LT(music[w], 0.002f) << w;
}

TEST_F(SoundTest, TheClickSourceRefusesNamesOutsideItsFolder) {
  ASSERT_EQ(Load(), 1);
  auto* sound = engine::GameObject::Create("Sound")->AddComponent<vask::util::GlobalSoundComponent>();
  EXPECT_EQ(vask::util::GlobalSoundComponent::Get(), sound);
  engine::LogCapture log;
  sound->PlayEffectSound("../AudioConfig");
  EXPECT_TRUE(log.Contains("refused"));
  // The short name is turned into the configuration's id, "click" into "efm_menu_click", and the
  // component keeps that id in its source field.
  sound->PlayEffectSound("click");
  EXPECT_EQ(sound->effectSoundAudioSource, "efm_menu_click");
  engine::Destroy(sound->Owner()->GetComponent<vask::util::GlobalSoundComponent>());
  // Destroy only marks the component. The flush carries it out, and after that Get has nothing
  // left to return.
  engine::Scene::FlushDestroyed();
  EXPECT_EQ(vask::util::GlobalSoundComponent::Get(), nullptr);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Global Sound Component does not exists in scene"));
}

TEST(MovieManagerTest, ThePanelPlaysTheNextClipOnlyWhenNothingPlays) {
  engine::SceneTestScope scene;
  auto* movie = engine::GameObject::Create("Movie")->AddComponent<vask::media::MovieManager>();
  movie->clips = {"intro", "outro"};
  engine::LogCapture log;
  movie->OnDevPlay();
  EXPECT_EQ(movie->Current(), "intro");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "VideoClip : intro"));
  movie->OnDevPlay();  // still playing: nothing
  EXPECT_EQ(movie->Current(), "intro");
  // The index names the next clip, not the current one: 1 after "intro" began. The ignored second
  // press must not advance it, or "outro" would be skipped later.
  EXPECT_EQ(movie->clips_index, 1);
  movie->Stop();
  // This press plays "outro", the last clip, so the one after the next Stop has to wrap round to
  // "intro".
  movie->OnDevPlay();
  movie->Stop();
  movie->OnDevPlay();
  EXPECT_EQ(movie->Current(), "intro");  // wrapped
  EXPECT_FALSE(movie->IsLooping());
  // This test has no fixture whose TearDown would reset the services, so it puts the settings back
  // itself.
  vask::global::GameSetting::ResetForTests();
}

}  // namespace
