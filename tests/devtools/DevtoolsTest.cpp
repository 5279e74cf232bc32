// The developer overlay: it opens only with the debug switch, draws over the picture only while shown, and
// its edits go through DataManager's setters into the save files; jumps name only rows that exist.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/GameSetting.h"
#include "data/Table.h"
#include "devtools/DebugActions.h"
#include "devtools/DebugOverlay.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UIRenderer.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"
#include "support/Services.h"

#include <SDL.h>

namespace {

using devtools::DebugActions;
using devtools::DebugOverlay;
using vask::util::DataManager;

// Runs the debug overlay and the actions behind it against a small world: three characters, two
// events and a fresh save folder. Edits are made through DebugActions or by a simulated pointer on
// the drawn overlay, then Restart drops the state in memory and loads it again, so a value that is
// still there came from the save. The overlay, the tables and DataManager are shared by the whole
// process, which is why services are reset on both sides of a test.
class DevtoolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-devtools");
    ASSERT_FALSE(folder_.empty());
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    DataManager::InitDefualtES3Setting();
    // Characters are addressed by position, 0 to 2, in the calls below, while their num runs from
    // 1 to 3; events are addressed by their num.
    for (int i = 0; i < 3; ++i) {
      ::Character row;
      row.num = i + 1;
      Table::Character().Add(std::move(row));
    }
    for (int id : {101, 102}) {
      ::Events row;
      row.num = id;
      Table::Events().Add(std::move(row));
    }
    DataManager::LoadGameDataFromAutoSavedGameData();
  }
  void TearDown() override {
    testsupport::ResetServices();
    std::error_code error;
    // The error code overload is used so that a folder that can't be removed does not throw out of
    // the teardown.
    std::filesystem::remove_all(folder_, error);
  }
  // A process restart: memory gone, the files stay.
  static void Restart() {
    // Files are closed before DataManager is reset and loaded again, so the load has to go back to
    // the folder. The tables are not refilled here; their rows stay from SetUp.
    engine::SaveFile::CloseAll();
    DataManager::ResetForTests();
    DataManager::InitDefualtES3Setting();
    DataManager::LoadGameDataFromAutoSavedGameData();
  }

  std::string folder_;
};

TEST_F(DevtoolsTest, TheBackKeyOpensTheOverlayOnlyWithTheDebugSwitch) {
  DebugOverlay& overlay = DebugOverlay::Get();
  ASSERT_FALSE(DebugOverlay::Enabled());  // the sample's game setting keeps it off
  EXPECT_FALSE(overlay.HandleBack());
  EXPECT_FALSE(overlay.Shown());
  // Showing it directly is refused as well while the switch is off, so the back key is not the
  // only guarded way in.
  overlay.SetShown(true);
  EXPECT_FALSE(overlay.Shown());

  vask::global::GameSetting::Instance().Cheat_DebugLog_Mode = true;
  EXPECT_TRUE(overlay.HandleBack());
  EXPECT_TRUE(overlay.Shown());
  // The key is a toggle, and the press that closes the overlay is reported as handled too.
  EXPECT_TRUE(overlay.HandleBack());
  EXPECT_FALSE(overlay.Shown());
}

TEST_F(DevtoolsTest, ItDrawsOverThePictureOnlyWhileShown) {
  engine::Window window;
  engine::WindowOptions options;
  options.headless = true;
  ASSERT_TRUE(window.Open(options));
  // Clears to a fixed colour before reading, so two pictures differ only by what was drawn after
  // the clear.
  auto picture = [&] {
    SDL_SetRenderDrawColor(window.Renderer(), 0x12, 0x18, 0x29, 0xFF);
    SDL_RenderClear(window.Renderer());
    return window.ReadPixels();
  };
  auto differs = [](SDL_Surface* a, SDL_Surface* b) {
    // Compares the raw rows including the pitch, which needs surfaces of equal size and format;
    // here they come from the same window.
    return std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) != 0;
  };
  DebugOverlay& overlay = DebugOverlay::Get();
  SDL_Surface* before = picture();
  EXPECT_FALSE(overlay.Draw(nullptr, window.Renderer()));
  // Read without clearing again, so whatever a hidden overlay had drawn would still be in this
  // picture.
  SDL_Surface* hidden = window.ReadPixels();
  EXPECT_FALSE(differs(before, hidden));

  vask::global::GameSetting::Instance().Cheat_DebugLog_Mode = true;
  overlay.HandleBack();
  SDL_Surface* base = picture();
  EXPECT_TRUE(overlay.Draw(nullptr, window.Renderer()));
  SDL_Surface* shown = window.ReadPixels();
  EXPECT_TRUE(differs(base, shown));
  const std::filesystem::path out = std::filesystem::path(TL_BUILD_DIR) / "test-output" / "devtools";
  std::filesystem::create_directories(out);
  EXPECT_TRUE(window.SavePng((out / "overlay.png").string()));
  // ReadPixels hands over a surface that the caller must free.
  for (SDL_Surface* s : {before, hidden, base, shown}) SDL_FreeSurface(s);
  DebugOverlay::ResetForTests();  // the overlay lets go of the renderer before the window closes
  window.Close();
}

TEST_F(DevtoolsTest, AStatAnUnlockAFlagAndACollectionEditedThroughItAreInTheSaveAfterARestart) {
  ASSERT_EQ(DebugActions::Characters().size(), 3u);
  DebugActions::SetStat(1, 42);
  DebugActions::SetUnlocked(2, true);
  DebugActions::SetEvent(102, true);
  // This reference is used again after the restart, so the list behind Collections must stay in
  // place that long.
  const devtools::CollectionKind& achievements = DebugActions::Collections().front();
  achievements.set(3001, true);
  // The check is made against the count found here, so it does not depend on how many tickets a
  // new player has.
  const int tickets = DebugActions::Tickets();
  DebugActions::AdjustTickets(5);

  Restart();
  const auto characters = DebugActions::Characters();
  EXPECT_EQ(characters[1].stat, 42);
  // The neighbours are checked too: an edit that landed one position off would pass a test of the
  // edited entry alone.
  EXPECT_EQ(characters[0].stat, 0);
  EXPECT_TRUE(characters[2].unlocked);
  EXPECT_FALSE(characters[1].unlocked);
  EXPECT_TRUE(DebugActions::Event(102));
  EXPECT_FALSE(DebugActions::Event(101));
  EXPECT_EQ(DebugActions::EventIds(), (std::vector<int>{101, 102}));
  EXPECT_TRUE(achievements.get(3001));
  // Tickets live in the preferences, which Restart does not reopen, so they are read again from
  // their own file here.
  engine::Preferences::ResetForTests(folder_ + "/preferences.json");
  EXPECT_EQ(DebugActions::Tickets(), tickets + 5);

  // Clearing a flag must reach the save as well; a save that only gathered set flags would bring
  // 102 back.
  DebugActions::SetEvent(102, false);
  Restart();
  EXPECT_FALSE(DebugActions::Event(102));
}

TEST_F(DevtoolsTest, JumpsGoToAChaptersFirstRowOrToALoadedRowOnly) {
  std::vector<int> jumps;
  ::ChatData row;
  row.num = 10000230;
  Table::ChatData().Add(std::move(row));
  engine::LogCapture log;
  EXPECT_FALSE(DebugActions::JumpTo(10000230));  // nobody handles jumps yet
  DebugActions::SetJumpHandler([&](int id) { jumps.push_back(id); });
  EXPECT_TRUE(DebugActions::JumpTo(10000230));
  // A chapter's first row is chapter * 10000000 + 100, so 3 gives 30000100. It is passed on
  // although that row is not in the table, whereas JumpTo demands a loaded row.
  EXPECT_TRUE(DebugActions::JumpToChapter(3));
  EXPECT_FALSE(DebugActions::JumpTo(10000231));
  EXPECT_FALSE(DebugActions::JumpTo(0));
  EXPECT_FALSE(DebugActions::JumpToChapter(0));
  // Refused jumps must not reach the handler, so just the two accepted ids are here, in call
  // order.
  EXPECT_EQ(jumps, (std::vector<int>{10000230, 30000100}));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "Debug: no row 10000231 to jump to"));
}

TEST_F(DevtoolsTest, TheLogTailKeepsTheLastLines) {
  devtools::LogTail tail(3);
  for (int i = 0; i < 5; ++i) engine::LogInfo("line " + std::to_string(i));
  const auto& lines = tail.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines.front(), "line 2");
  EXPECT_EQ(lines.back(), "line 4");
  EXPECT_GT(devtools::ResidentBytes(), 0u);
}

}  // namespace

namespace {

// The whole way: a press on a stat slider of the drawn overlay changes the stat, and the save keeps it.
TEST_F(DevtoolsTest, APressOnAStatSliderOfTheOverlayLandsInTheSave) {
  engine::Window window;
  engine::WindowOptions options;
  options.headless = true;
  ASSERT_TRUE(window.Open(options));
  vask::global::GameSetting::Instance().Cheat_DebugLog_Mode = true;
  DebugOverlay& overlay = DebugOverlay::Get();
  ASSERT_TRUE(overlay.HandleBack());
  auto frame = [&] {
    SDL_RenderClear(window.Renderer());
    return overlay.Draw(nullptr, window.Renderer());
  };
  ASSERT_TRUE(frame());
  float left = 0, top = 0, right = 0, bottom = 0;
  // The rectangle is asked for after a drawn frame, since the slider's place comes from the
  // layout.
  ASSERT_TRUE(overlay.StatSliderRect(1, left, top, right, bottom));
  // Near the right end of the second character's slider: the top of the range.
  const float x = right - 3, y = (top + bottom) / 2;
  // Hover, press and release each get a frame of their own, because the overlay sees the pointer
  // as it stands when a frame is drawn.
  overlay.SetHeadlessPointer(x, y, false);
  frame();
  overlay.SetHeadlessPointer(x, y, true);
  frame();
  overlay.SetHeadlessPointer(x, y, false);
  frame();
  // The press is three pixels short of the end, so the exact value depends on the slider's width;
  // the value reached is kept in shown for the check after the restart.
  EXPECT_GE(DataManager::GetCharacterStat(1), 95);
  EXPECT_EQ(DataManager::GetCharacterStat(0), 0);
  const int shown = DataManager::GetCharacterStat(1);
  DebugOverlay::ResetForTests();
  window.Close();

  Restart();
  EXPECT_EQ(DataManager::GetCharacterStat(1), shown);
}

}  // namespace
