// Start-up validation by value: a readable file holding a bad value, or no file where one belongs while
// backups exist, comes back from the newest good backup instead of silently starting a new game.
#include <gmock/gmock.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <filesystem>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "state/SaveFileCopies.h"

namespace state_test {
namespace {


// Saves a few generations of the auto save, then spoils, locks or outruns them and checks what the
// next start makes of the files. ThreeGoodGenerations fills the folder through DataManager, a test
// changes files through SaveFile, the file system or sqlite3, and Restart stands for the new
// process. Only then do InitPlayerData and, where the position matters,
// LoadGameDataFromAutoSavedGameData run, in that order. StoredId reads ChatID straight from one
// file, with -1 as the default, so a test can look at a backup or a kept copy without going
// through DataManager.
int StoredId(std::string_view file) { return SaveFile::LoadInt("ChatID", file, -1).value; }

class SaveValidationTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    AddCharacters(2);
  }
  // Three good generations: .bak1 holds 10000103, .bak2 10000102, .bak3 10000101.
  void ThreeGoodGenerations() {
    // The newest save ends up in the main file and in .bak1 alike, so a restore from the newest
    // backup gives 10000103, not the 10000102 of the save before.
    for (int id = 10000101; id <= 10000103; ++id) {
      DataManager::SetId(id);
      const std::vector<SavedChatData> rows{SavedChatData(10000100, false), SavedChatData(id, true)};
      DataManager::TryToSaveUserGameData(&rows);
    }
  }
};

TEST_F(SaveValidationTest, BadValuesAndNoFileWhereOneBelongsComeBackFromTheNewestGoodBackup) {
  struct Case {
    const char* what;
    // Cases that change a value write through SaveFile and ignore the path; the others need it to
    // replace the file itself.
    std::function<void(const std::string& path)> spoil;
  } cases[] = {
      {"ChatID of the wrong type", [](const std::string&) { SaveFile::SaveString("ChatID", "x", kAuto); }},
      {"ChatID 0 beside a transcript", [](const std::string&) { SaveFile::SaveInt("ChatID", 0, kAuto); }},
      {"ChatID in no chapter", [](const std::string&) { SaveFile::SaveInt("ChatID", 2147483647, kAuto); }},
      {"ChatID negative", [](const std::string&) { SaveFile::SaveInt("ChatID", -1, kAuto); }},
      {"ChatID in a chapter without tables", [](const std::string&) { SaveFile::SaveInt("ChatID", 70000100, kAuto); }},
      {"characters of the wrong type", [](const std::string&) { SaveFile::SaveInt("CharactersData", 3, kAuto); }},
      {"transcript of the wrong type", [](const std::string&) { SaveFile::SaveIntList("ChatDataList", {1}, kAuto); }},
      {"missing", [](const std::string& path) { std::filesystem::remove(path); }},
      {"a folder", [](const std::string& path) {
         // The name has to be free first: neither a folder, a fifo nor a link can be created over
         // an existing file.
         std::filesystem::remove(path);
         std::filesystem::create_directory(path);
       }},
      {"a fifo", [](const std::string& path) {
         std::filesystem::remove(path);
         ::mkfifo(path.c_str(), 0600);
       }},
      {"a dangling link", [](const std::string& path) {
         std::filesystem::remove(path);
         std::filesystem::create_symlink(path + ".nowhere", path);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one fixture folder, so it is emptied for each; backups left by the case
    // before would otherwise take part in the restore.
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) std::filesystem::remove_all(entry.path());
    Restart();
    ThreeGoodGenerations();
    // Closes the handles left from saving, so that the spoiling and the start after it work on the
    // file as it is on disk.
    SaveFile::CloseAll();
    c.spoil(Path(std::string(kAuto)));
    Restart();
    engine::LogCapture log;
    DataManager::InitPlayerData();
    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    EXPECT_EQ(DataManager::Id(), 10000103) << "not restored from the newest good backup";
    // Exactly one report for the two calls above: the damage is noticed once and not again by the
    // load that follows the restore.
    EXPECT_EQ(log.Count("SaveFile Exit but Broken !!!!"), 1u);
    std::vector<SavedChatData> rows;
    DataManager::LoadChatData(rows);
    // Two rows went into the save, but one of them is the name cell of 10000103, the saved
    // position itself; one row is expected back.
    EXPECT_EQ(rows.size(), 1u);
  }
}

TEST_F(SaveValidationTest, ABadNewestBackupIsPassedOverForAnOlderGoodOne) {
  ThreeGoodGenerations();
  SaveFile::SaveInt("ChatID", 70000100, kAuto);
  // With the main file and .bak1 both bad, the search has to go on to .bak2, which holds the
  // second save, 10000102.
  SaveFile::SaveInt("ChatID", -5, "AutoSavedGameData.bak1");
  Restart();
  DataManager::InitPlayerData();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  EXPECT_EQ(DataManager::Id(), 10000102);
}

TEST_F(SaveValidationTest, NoGoodBackupEndsInTheNoticeWithTheBrokenFileKept) {
  ThreeGoodGenerations();
  for (const char* name : {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1", "AutoSavedGameData.bak2",
                           "AutoSavedGameData.bak3"})
    SaveFile::SaveInt("ChatID", 70000100, name);
  Restart();
  DataManager::InitPlayerData();
  EXPECT_TRUE(DataManager::SaveDataBrokenAlarm());
  auto kept = vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default());
  // One kept copy, and it still has the bad value 70000100: the broken file was set aside with its
  // content, not lost.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(StoredId(kept[0]), 70000100);
}

TEST_F(SaveValidationTest, ALockedFileIsNotBrokenAndIsLeftAsItIs) {
  ThreeGoodGenerations();
  // The fixture's own handles must go first, or they could stand in the way of the exclusive lock
  // taken below.
  SaveFile::CloseAll();
  // Another program holds the database's write lock for the whole start.
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(Path(std::string(kAuto)).c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE;", nullptr, nullptr, nullptr), SQLITE_OK);
  Restart();
  engine::LogCapture log;
  DataManager::InitPlayerData();
  EXPECT_EQ(log.Count("SaveFile Exit but Broken !!!!"), 0u);
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  EXPECT_TRUE(vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default()).empty());
  sqlite3_exec(other, "ROLLBACK;", nullptr, nullptr, nullptr);
  // In exclusive locking mode the rollback alone does not give up the file lock; closing the
  // connection does. The reads below need it gone.
  sqlite3_close(other);
  SaveFile::CloseAll();
  EXPECT_EQ(StoredId(kAuto), 10000103);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000103);
}

}  // namespace
}  // namespace state_test

namespace state_test {
namespace {

TEST_F(SaveValidationTest, ANewGameNeverRotatesAwayAGenerationThatGotFurther) {
  DataManager::SetId(30000150);
  DataManager::SaveGameDataToAutoSavedGameData();  // progress into chapter 3
  DataManager::ResetForTests();
  DataManager::InitDefualtES3Setting();
  // Puts the progress mark back to the start of chapter 1, so the saves below count as a game that
  // got less far than 30000150.
  DataManager::SetTimeLineChatID(10000100);
  for (int id = 10000101; id <= 10000104; ++id) {  // a new game saving four times
    DataManager::SetId(id);
    DataManager::SaveGameDataToAutoSavedGameData();
  }
  // The old save moves from .bak1 to .bak2 and .bak3 with the first three new saves, and the
  // fourth would push it out. That is why its copy is looked for under the name of .bak3.
  auto kept = vask::util::KeptCopiesOfSaveFile("AutoSavedGameData.bak3", engine::SaveSettings::Default());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(StoredId(kept[0]), 30000150);
}

}  // namespace
}  // namespace state_test
