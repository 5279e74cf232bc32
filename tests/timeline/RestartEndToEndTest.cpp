// End to end, headless: play the sample story to chapter 3, open the timeline, pick a checkpoint of chapter
// 1 and confirm; the chat restarts at the checkpoint's row with its stats and flags, and autoplay goes on
// from there into chapter 2 again.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "state/SaveKeys.h"
#include "state/SavedChatData.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;
using testsupport::Play;
using vask::util::DataManager;

class RestartEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tl-restart-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    engine::SaveFile::CloseAll();
    DataManager::ResetForTests();
    engine::SaveSettings::Default() = engine::SaveSettings{};
    std::error_code error;
    if (!HasFailure()) fs::remove_all(folder_, error);
  }
  std::string folder_;
};

TEST_F(RestartEndToEndTest, AChapterOneCheckpointRestartsThereAndPlayGoesOn) {
  const auto toThree = Play(folder_, "--autoplay 7 --until-chapter 3 --frames 60000");
  ASSERT_EQ(toThree.status, 0);
  ASSERT_NE(std::find(toThree.lines.begin(), toThree.lines.end(), "[chapter 3]"), toThree.lines.end());

  // Title, the timeline tab, chapter 1's picture, its second checkpoint (7011: route 4010, row 10000460,
  // character 1 at 15, character 4 at 10, event 9001), yes.
  const std::string script = folder_ + "/restart.txt";
  std::ofstream(script) << "wait 3\ntap 540 1500\nwait 4\ntap Timeline\nwait 1\ntap Thumb\nwait 1\n"
                           "tap 540 461\nwait 0.5\ntap Button1\nwait 4\n";
  const auto restart = Play(folder_, "--script " + script);
  ASSERT_EQ(restart.status, 0);
  std::ifstream logFile(folder_ + "/threadlight.log");
  std::stringstream log;
  log << logFile.rdbuf();
  EXPECT_NE(log.str().find("ResetChatDataPoc > _id : 10000460"), std::string::npos);

  // What the game saved on the way out: chapter 1 again, the checkpoint's stats and flags, a transcript
  // that starts at the checkpoint's row.
  engine::SaveSettings::Default().folder = folder_;
  DataManager::InitDefualtES3Setting();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Chapter(), 1);
  EXPECT_GE(DataManager::Id(), 10000460);
  EXPECT_EQ(DataManager::GetCharacterStat(1), 15);
  EXPECT_EQ(DataManager::GetCharacterStat(4), 10);
  EXPECT_EQ(DataManager::GetCharacterStat(0), 5);
  EXPECT_TRUE(DataManager::GetEventContains(9001));
  EXPECT_FALSE(DataManager::GetEventContains(9004));  // a chapter-2 flag the checkpoint does not keep
  auto rows = engine::SaveFile::LoadRecordList(vask::util::SaveKeys::CHAT_DATA_LIST, "AutoSavedGameData.bytes", {},
                                               DataManager::SaveSettings());
  ASSERT_TRUE(rows.Ok());
  ASSERT_FALSE(rows.value.empty());
  EXPECT_EQ(vask::data::SavedChatData::FromRecord(rows.value.front()).id, 10000460);
  engine::SaveFile::CloseAll();

  // Autoplay goes on from the checkpoint: the Lamplighter's message, never the chapter's opening.
  const auto onwards = Play(folder_, "--autoplay 7 --until-chapter 2 --frames 60000");
  ASSERT_EQ(onwards.status, 0);
  ASSERT_FALSE(onwards.lines.empty());
  EXPECT_EQ(onwards.lines.front(), "[chapter 1]");
  EXPECT_NE(std::find(onwards.lines.begin(), onwards.lines.end(), "Lamplighter: Room 201."), onwards.lines.end());
  EXPECT_EQ(std::find(onwards.lines.begin(), onwards.lines.end(), "Mina: omg a new neighbour!!"), onwards.lines.end());
  EXPECT_NE(std::find(onwards.lines.begin(), onwards.lines.end(), "[chapter 2]"), onwards.lines.end());
}

}  // namespace
