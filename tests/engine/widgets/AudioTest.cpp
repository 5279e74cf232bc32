// Audio configuration, volumes, instances and music hand-over; the fade envelopes are measured on the
// mixed output that SDL's disk driver writes.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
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

#include "engine/base/Log.h"
#include "engine/ui/AudioSystem.h"
#include "support/AudioProbe.h"

namespace fs = std::filesystem;
using engine::AudioConfig;
using engine::AudioSystem;

namespace {

using testsupport::kRate;
using testsupport::WriteTone;

// Tests audio at three depths: parsing the configuration, the bookkeeping of AudioSystem with or
// without a device, and the sound that is really mixed. AudioTest writes pure tones of different
// pitch and loads this configuration, but leaves opening the device to the test. AudioOutputTest
// opens SDL's disk driver, lets Mix run for a time, and reads the level of one pitch per window of
// the recording, so tracks that overlap can be measured apart. AudioSystem is one shared object,
// so it is reset around the tests.
const char* kConfig = R"({
  "categories": [{"name": "Music_Category", "volume": 0.5}, {"name": "Sound_Category", "volume": 1.0}],
  "items": [
    {"id": "bgm_a", "category": "Music_Category", "file": "Sounds/a.wav", "volume": 0.8, "loop": true},
    {"id": "bgm_b", "category": "Music_Category", "file": "Sounds/b.wav", "volume": 1.0, "loop": true},
    {"id": "bgm_marked", "category": "Music_Category", "file": "Sounds/marked.wav", "volume": 1.0, "loop": false},
    {"id": "efm_hit", "category": "Sound_Category", "file": "Sounds/hit.wav", "volume": 0.5, "maxInstances": 3},
    {"id": "efm_free", "category": "Sound_Category", "file": "Sounds/hit.wav", "volume": 0.5}
  ]
})";

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // State left by an earlier test, such as volumes, current music or an open device, would
    // otherwise carry over into this one.
    AudioSystem::ResetForTests();
    // The process id and the test name together keep tests that run in parallel from sharing a
    // folder.
    root_ = fs::temp_directory_path() / ("tl_audio_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(root_ / "Sounds");
    // The arguments are the length in seconds, the amplitude and the pitch at a sample. Each track
    // has a pitch of its own, by which it is found again in the mix.
    WriteTone(root_ / "Sounds/a.wav", 2.0f, 0.5f, [](int) { return 400.0f; });
    WriteTone(root_ / "Sounds/b.wav", 2.0f, 0.5f, [](int) { return 1000.0f; });
    // 0.1 s at 1000 Hz, then 400 Hz: a start that can be told apart from the rest.
    WriteTone(root_ / "Sounds/marked.wav", 2.0f, 0.5f, [](int i) { return i < kRate / 10 ? 1000.0f : 400.0f; });
    // Three seconds, so that no instance ends by itself while a test is counting them.
    WriteTone(root_ / "Sounds/hit.wav", 3.0f, 0.3f, [](int) { return 600.0f; });
    auto config = AudioConfig::Parse(kConfig, "test config");
    ASSERT_TRUE(config);
    audio().SetResourcesRoot(root_.string());
    audio().SetConfig(*config);
  }
  void TearDown() override {
    // The system is reset before its sound files are deleted.
    AudioSystem::ResetForTests();
    // With an error code remove_all reports a failure instead of throwing, so a leftover folder
    // does not fail the test.
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  static AudioSystem& audio() { return AudioSystem::Get(); }

  fs::path root_;
};

TEST(AudioConfigTest, ParsesItemsAndSkipsBrokenOnes) {
  engine::LogCapture log;
  auto config = AudioConfig::Parse(R"({
    "musicCrossFade": 2.5,
    "categories": [{"name": "BGM", "volume": 1.7}, {"volume": 0.3}, {"name": "BGM", "volume": 0.1}],
    "items": [
      {"id": "x", "category": "BGM", "file": "Sounds/x.ogg", "volume": 0.25, "maxInstances": 2, "loop": true},
      {"id": "nofile", "category": "BGM"},
      {"id": "x", "category": "BGM", "file": "Sounds/other.ogg"},
      {"id": "y", "category": "Nowhere", "file": "Sounds/y.ogg"}
    ]})",
                                   "cfg.json");
  ASSERT_TRUE(config);
  EXPECT_FLOAT_EQ(config->musicCrossFade, 2.5f);
  // The entry without a name is dropped, and the second BGM does not replace the first, whose
  // volume of 1.7 is cut to 1.0.
  ASSERT_EQ(config->categories.size(), 1u);
  EXPECT_FLOAT_EQ(config->categories[0].volume, 1.0f);  // clamped
  // The two left are x and y. An item without a file is dropped and a repeated id keeps its first
  // definition, but an unknown category is only reported and the item stays.
  ASSERT_EQ(config->items.size(), 2u);
  const auto* x = config->FindItem("x");
  ASSERT_TRUE(x);
  EXPECT_EQ(x->file, "Sounds/x.ogg");
  EXPECT_FLOAT_EQ(x->volume, 0.25f);
  EXPECT_EQ(x->maxInstances, 2);
  EXPECT_TRUE(x->loop);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cfg.json: categories[1] has no name"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "cfg.json: items[1] needs an id and a file"));
  EXPECT_TRUE(log.Contains("audio item x is defined twice"));
  EXPECT_TRUE(log.Contains("unknown category Nowhere"));

  EXPECT_FALSE(AudioConfig::Parse("[1, 2", "broken.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "broken.json: the audio configuration is not a JSON object"));
}

TEST(AudioConfigTest, ShippedConfigurationHasTheGameCategories) {
  // Read from the source tree, so this check does not depend on the content having been built.
  auto config = AudioConfig::LoadFile(TL_SOURCE_DIR "/content/resources/Sounds/AudioConfig.json");
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->FindCategory("Music_Category"));
  EXPECT_TRUE(config->FindCategory("Sound_Category"));
  EXPECT_TRUE(config->FindItem("efm_menu_click"));
}

TEST(AudioConfigTest, AFileThatCannotBeReadIsLoggedAndRefused) {
  engine::LogCapture log;
  EXPECT_FALSE(AudioConfig::LoadFile(TL_BUILD_DIR "/no-such-folder/AudioConfig.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the audio configuration cannot be read"));
}

// The built game's configuration and its OGG files, when the content has been built.
TEST(AudioShippedTest, BuiltConfigurationPlaysItsFiles) {
  const std::string resources = TL_BUILD_DIR "/Resources";
  if (!std::filesystem::exists(resources + "/Sounds/AudioConfig.json")) GTEST_SKIP() << "content not built";
  AudioSystem::ResetForTests();
  AudioSystem& audio = AudioSystem::Get();
  audio.SetResourcesRoot(resources);
  ASSERT_TRUE(audio.LoadConfigFile(resources + "/Sounds/AudioConfig.json"));
  ASSERT_TRUE(audio.Open());
  // Starts after the configuration is loaded and the device is open, so only messages from playing
  // are counted below.
  engine::LogCapture log;
  for (const auto& item : audio.Config().items) {
    // rfind with position 0 can match only at the very start, so this picks the ids that begin
    // with efm_.
    if (item.id.rfind("efm_", 0) == 0) {
      EXPECT_TRUE(audio.PlayEffect(item.id)) << item.id;
    }
  }
  EXPECT_TRUE(audio.PlayMusic("bgm_op_bubbles"));
  EXPECT_EQ(log.Count("cannot be loaded"), 0u);
  // There is no fixture here to do it, so the test itself must leave the shared system clean.
  AudioSystem::ResetForTests();
}

TEST_F(AudioTest, HeardVolumeIsCategoryTimesItem) {
  // No device is open: the volume comes from the configuration alone, 0.5 × 0.8 = 0.4, and follows
  // the category to 0.2 when that is halved.
  EXPECT_FLOAT_EQ(audio().HeardVolume("bgm_a"), 0.5f * 0.8f);
  EXPECT_TRUE(audio().SetCategoryVolume("Music_Category", 0.25f));
  EXPECT_FLOAT_EQ(audio().HeardVolume("bgm_a"), 0.25f * 0.8f);
  EXPECT_FLOAT_EQ(audio().HeardVolume("efm_hit"), 1.0f * 0.5f);
  EXPECT_FALSE(audio().SetCategoryVolume("No_Category", 0.1f));
  // An unknown id answers 0 rather than failing.
  EXPECT_FLOAT_EQ(audio().HeardVolume("unknown"), 0.0f);
  EXPECT_TRUE(audio().IsValidAudioId("efm_hit"));
  EXPECT_FALSE(audio().IsValidAudioId("efm_nothing"));
}

TEST_F(AudioTest, WithoutDeviceEverythingAnswersSilently) {
  ASSERT_FALSE(audio().IsOpen());
  EXPECT_TRUE(audio().PlayMusic("bgm_a"));
  EXPECT_EQ(audio().CurrentMusic(), "bgm_a");
  // Playing succeeds for a known id even without a device, so callers need no special case; only
  // the instance count shows that nothing sounds.
  EXPECT_TRUE(audio().PlayEffect("efm_hit"));
  EXPECT_EQ(audio().PlayingInstances("efm_hit"), 0);
  audio().StopMusic(1.0f);
  // The name is cleared at once, although a fade of one second was asked for.
  EXPECT_EQ(audio().CurrentMusic(), "");
}

TEST_F(AudioTest, NoDeviceLogsAndRunsSilent) {
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  engine::LogCapture log;
  EXPECT_FALSE(audio().Open());
  // Put back right after the attempt, since the environment belongs to the whole process and the
  // second Open below needs a working driver.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "running silent"));
  EXPECT_FALSE(audio().IsOpen());
  EXPECT_TRUE(audio().PlayMusic("bgm_a"));
  EXPECT_EQ(audio().CurrentMusic(), "bgm_a");
  // A later attempt with a driver works.
  EXPECT_TRUE(audio().Open());
}

// A device that cannot be opened leaves SDL's audio subsystem up (taking it down costs the start-up time
// for nothing); Close takes it down, and a later attempt opens the device.
TEST_F(AudioTest, AFailedDeviceOpenKeepsTheSubsystemUntilClose) {
  // The test follows the subsystem going up and down, so it has to start with it down.
  ASSERT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  // The disk driver cannot create its file in a folder that does not exist, so the subsystem
  // starts but the device does not open.
  setenv("SDL_DISKAUDIOFILE", (root_ / "no-such-folder" / "out.raw").c_str(), 1);
  engine::LogCapture log;
  EXPECT_FALSE(audio().Open());
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "the device cannot be opened"));
  EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_FALSE(audio().IsOpen());
  audio().Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // Fails a second time on purpose and without a Close after it, so the next Open has to succeed
  // with the subsystem already up.
  EXPECT_FALSE(audio().Open());
  setenv("SDL_DISKAUDIOFILE", (root_ / "out.raw").c_str(), 1);
  EXPECT_TRUE(audio().Open());
  audio().Close();
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  // Later tests in this process must not inherit the disk driver or its file.
  unsetenv("SDL_DISKAUDIOFILE");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TEST_F(AudioTest, MaxInstancesStopTheOldest) {
  ASSERT_TRUE(audio().Open());
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(audio().PlayEffect("efm_hit"));
  // Five starts with maxInstances 3 leave three playing. efm_free plays the same file but sets no
  // limit, so all five of its instances stay.
  EXPECT_EQ(audio().PlayingInstances("efm_hit"), 3);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(audio().PlayEffect("efm_free"));
  EXPECT_EQ(audio().PlayingInstances("efm_free"), 5);
  audio().StopEffect("efm_hit");
  EXPECT_EQ(audio().PlayingInstances("efm_hit"), 0);
  // Stopping goes by id, not by file: efm_free uses the same hit.wav and is untouched.
  EXPECT_EQ(audio().PlayingInstances("efm_free"), 5);
}

TEST_F(AudioTest, UnknownIdLogsAndKeepsTheMusic) {
  ASSERT_TRUE(audio().Open());
  engine::LogCapture log;
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  // The id is looked up before the current track is touched, so a wrong one neither stops nor
  // fades the music.
  EXPECT_FALSE(audio().PlayMusic("bgm_missing"));
  EXPECT_FALSE(audio().PlayEffect("efm_missing"));
  EXPECT_EQ(audio().CurrentMusic(), "bgm_a");
  EXPECT_EQ(audio().PlayingInstances("bgm_a"), 1);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown audio item bgm_missing"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown audio item efm_missing"));
}

TEST_F(AudioTest, ItemFileOutsideTheResourcesIsRefused) {
  ASSERT_TRUE(audio().Open());
  // Parsing accepts both items, even without a category; the path is judged when the item is
  // played. One path leaves the resources and is refused, the other is allowed but has no file.
  auto config = AudioConfig::Parse(
      R"({"items": [{"id": "evil", "file": "../../etc/passwd"}, {"id": "gone", "file": "Sounds/none.wav"}]})", "c");
  ASSERT_TRUE(config);
  audio().SetConfig(*config);
  engine::LogCapture log;
  EXPECT_FALSE(audio().PlayEffect("evil"));
  EXPECT_FALSE(audio().PlayEffect("gone"));
  EXPECT_TRUE(log.Contains("refused"));
  EXPECT_TRUE(log.Contains("cannot be loaded"));
}

// The mixed output of the disk driver (support/AudioProbe.h).
class AudioOutputTest : public testsupport::WithDiskAudio<AudioTest> {
 protected:
  void SetUp() override {
    // The base set-up must come before Open, because SDL chooses its audio driver when the
    // subsystem starts.
    WithDiskAudio::SetUp();
    ASSERT_TRUE(audio().Open());
  }
};

TEST_F(AudioOutputTest, CrossFadeEnvelopeIsLinearAndHeardAtCategoryTimesItem) {
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  Mix(0.3);
  ASSERT_TRUE(audio().PlayMusic("bgm_b", 0.5f));
  Mix(1.0);
  const auto a = Amplitudes(400.0f);
  const auto bAmp = Amplitudes(1000.0f);
  // The expected levels are 0.2 for A and 0.25 for B. Each is measured against its own, so both
  // fades can be compared with a gain from 0 to 1.
  const float a0 = 0.5f * 0.5f * 0.8f;  // tone × category × item
  const float b0 = 0.5f * 0.5f * 1.0f;
  // Half the level marks the start of the track; the two windows after it are skipped, as the tone
  // may fill the first one only in part.
  const int startA = testsupport::FirstAbove(a, a0 * 0.5f);
  ASSERT_GE(startA, 0);
  // The first window in which A has lost a noticeable part of its level.
  const int onset = testsupport::FirstBelow(a, 0.98f * a0, startA + 2);
  // Makes sure there is a steady stretch before the fade, or the loop below would have nothing to
  // check.
  ASSERT_GT(onset, startA + 10);
  // Before the cross-fade: A alone, at category × item.
  for (int w = startA + 2; w < onset - 2; ++w) {
    ASSERT_NEAR(a[w], a0, 0.01f) << w;
    ASSERT_NEAR(bAmp[w], 0.0f, 0.005f) << w;
  }
  // During the 0.5 s (50 windows): linear in and out, the two gains summing to one.
  for (int w = onset + 1; w < onset + 49; ++w) {
    // The gain at the middle of a 10 ms window: ten windows after the onset it is 10.5 / 50 = 0.21
    // for B and 0.79 for A. The onset may be found one window late, which shifts the gain by 0.02,
    // within the tolerance of 0.04.
    const float expected = (w - onset + 0.5f) / 50.0f;
    ASSERT_NEAR(bAmp[w] / b0, expected, 0.04f) << w;
    ASSERT_NEAR(a[w] / a0, 1.0f - expected, 0.04f) << w;
  }
  // After it: B alone (up to where the device was closed, which cuts B off and smears its spectrum).
  ASSERT_GT(static_cast<int>(a.size()), onset + 90);
  // The fade is over after 50 windows; two more are left out because the onset is only known to
  // about a window.
  for (int w = onset + 52; w < onset + 90; ++w) {
    ASSERT_NEAR(a[w], 0.0f, 0.005f) << w;
    ASSERT_NEAR(bAmp[w], b0, 0.01f) << w;
  }
}

TEST_F(AudioOutputTest, MusicThatStoppedGivesBackItsSamplesAndPlaysAgain) {
  ASSERT_TRUE(audio().PlayEffect("efm_hit"));
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  // One decoded file for the effect and one for the track.
  EXPECT_EQ(audio().DecodedFiles(), 2);
  audio().StopMusic(0.1f);
  Mix(0.3);
  // The samples are counted after Update: the fade of 0.1 s has run out within the 0.3 s mixed,
  // and the stopped track is then let go.
  audio().Update();
  EXPECT_EQ(audio().PlayingInstances("bgm_a"), 0);
  EXPECT_EQ(audio().DecodedFiles(), 1) << "the effect stays, the track goes";
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  EXPECT_EQ(audio().PlayingInstances("bgm_a"), 1);
  // The track was dropped, so playing it again has to decode its file a second time.
  EXPECT_EQ(audio().DecodedFiles(), 2);
}

TEST_F(AudioOutputTest, StopFadesOutToSilence) {
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  Mix(0.3);
  audio().StopMusic(0.4f);
  Mix(0.8);
  audio().Update();
  EXPECT_EQ(audio().PlayingInstances("bgm_a"), 0);
  auto a = Amplitudes(400.0f);
  const float a0 = 0.5f * 0.5f * 0.8f;
  const int startA = testsupport::FirstAbove(a, a0 * 0.5f);
  ASSERT_GE(startA, 0);
  // The fade takes 0.4 s, or 40 windows, and so loses 0.025 of the level per window; a drop of 3
  // percent is seen in its first windows.
  const int decline = testsupport::FirstBelow(a, a0 * 0.97f, startA + 2);
  ASSERT_GT(decline, startA + 10);
  // Ten windows into the fade the gain should be 1 - 10.5 / 40 = 0.74. The loop stops short of the
  // end, where the level meets silence.
  for (int w = decline + 1; w < decline + 39; ++w)
    ASSERT_NEAR(a[w] / a0, 1.0f - (w - decline + 0.5f) / 40.0f, 0.05f) << w;
  ASSERT_GT(static_cast<int>(a.size()), decline + 50);
  // Checked to the very end of the recording: nothing else is playing, so the close has no tone to
  // cut off.
  for (int w = decline + 42; w < static_cast<int>(a.size()); ++w) ASSERT_NEAR(a[w], 0.0f, 0.002f) << w;
}

TEST_F(AudioOutputTest, MusicVolumeZeroBeforeTheFirstTrackKeepsItSilent) {
  // Set before any music exists, so the volume has to be kept with the category and applied when
  // the first track starts.
  ASSERT_TRUE(audio().SetCategoryVolume("Music_Category", 0.0f));
  ASSERT_TRUE(audio().PlayMusic("bgm_a", 0.0f));
  ASSERT_TRUE(audio().PlayEffect("efm_hit"));
  Mix(0.3);
  const auto music = Amplitudes(400.0f);
  const auto effect = Amplitudes(600.0f);
  // Where the effect plays steadily, at item volume 0.3 × 0.5 with its category untouched, nothing of the
  // music is heard. A window the effect ends in, or the device's close cuts, can still read almost steady
  // while the step smears the spectrum: only windows whose neighbours are steady too are measured.
  const auto steadyAt = [&effect](size_t w) { return std::fabs(effect[w] - 0.15f) <= 0.01f; };
  int steady = 0;
  // Starts at 1 and tests w + 1, so both neighbours exist; written this way it also ends at once
  // on an empty recording, where size() - 1 would wrap around.
  for (size_t w = 1; w + 1 < effect.size(); ++w) {
    if (!steadyAt(w - 1) || !steadyAt(w) || !steadyAt(w + 1)) continue;
    ++steady;
    ASSERT_LT(music[w], 0.002f) << w;
  }
  // Without this the test would pass when no steady window was found and nothing was measured.
  EXPECT_GT(steady, 20);
}

TEST_F(AudioOutputTest, PlayingThePlayingTrackAgainRestartsIt) {
  ASSERT_TRUE(audio().PlayMusic("bgm_marked", 0.0f));
  Mix(0.5);
  // The fade-in of 0.05 s is shorter than the marker of 0.1 s, so the second half of the marker is
  // heard at full level.
  ASSERT_TRUE(audio().PlayMusic("bgm_marked", 0.05f));
  Mix(0.5);
  EXPECT_EQ(audio().CurrentMusic(), "bgm_marked");
  auto marker = Amplitudes(1000.0f);
  // The marker plays at 0.5 × 0.5 × 1.0 = 0.25, well above this threshold, and is gone once it
  // falls below 0.01.
  const int first = testsupport::FirstAbove(marker, 0.1f);
  ASSERT_GE(first, 0);
  const int gone = testsupport::FirstBelow(marker, 0.01f, first);
  ASSERT_GT(gone, first);
  // The start of the track (its 1000 Hz marker) is heard a second time. The track does not loop, so only
  // a restart can bring it back, however far the mixer ran ahead of this thread.
  const int again = testsupport::FirstAbove(marker, 0.1f, gone);
  ASSERT_GT(again, gone);
  // The restart came after at least 0.5 s of mixing, which is 50 windows of 10 ms.
  EXPECT_GE(again, first + 50);
}

}  // namespace
