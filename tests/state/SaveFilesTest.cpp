// Save files: load and save of the in-memory state, the transcript, backups, restores and start-up checks.
#include <gmock/gmock.h>
#include <sqlite3.h>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "state/SaveFileCopies.h"

namespace state_test {
namespace {


// Runs DataManager against real save files in the fixture's folder, then reads those files back
// directly through SaveFile, so the state in memory and the bytes on disk are checked separately.
// A typical test sets state, saves, simulates a restart or garbles a file, then runs the start-up
// check or the load and compares. ChatID doubles as a generation mark: each save in a rotation
// test uses its own id, so the id found in a .bak file tells which save it came from. State lives
// in DataManager's static interface and in the files, so the order of saves, damage and restarts
// within a test decides what each generation holds.
class SaveFilesTest : public StateTest {
 protected:
  // Replaces the whole file with 700 equal bytes, which the checks then treat as broken. A failed
  // ASSERT leaves only this helper: the test is marked failed but runs on.
  static void Garble(std::string_view file) {
    ASSERT_TRUE(SaveFile::SaveRawBytes(std::vector<std::uint8_t>(700, 0xA7), file).Ok());
  }
  // The id stored in a file (or -1), telling generations apart.
  static int StoredId(std::string_view file) { return SaveFile::LoadInt("ChatID", file, -1).value; }
  // Keeps order and duplicates, so a comparison also notices reordered or repeated rows.
  static std::vector<int> Ids(const std::vector<SavedChatData>& rows) {
    std::vector<int> ids;
    for (const auto& row : rows) ids.push_back(row.id);
    return ids;
  }
  // A save that succeeds also rotates the backups once, leaving .bak1 with the same id as the main
  // file.
  static void SaveAt(int id) {
    DataManager::SetId(id);
    DataManager::SaveGameDataToAutoSavedGameData();
  }
};

// Neither save file exists here. The start-up check must take that as a fresh install, not as
// damage, so it logs nothing and raises no alarm.
TEST_F(SaveFilesTest, FreshInstallStartsFromTheDefaults) {
  AddCharacters(4);
  engine::LogCapture log;
  DataManager::InitPlayerData();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_FALSE(log.Contains("SaveFile Exit but Broken !!!!"));
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  EXPECT_EQ(DataManager::Id(), 10000100);
  EXPECT_EQ(DataManager::TimeLineChatID(), 10000100);
  EXPECT_EQ(DataManager::Route(), 4000);
  EXPECT_EQ(DataManager::CharacterList(), std::vector<vask::data::CharacterData>(4));
  EXPECT_EQ(DataManager::BackGroundImg(), "default");
}

TEST_F(SaveFilesTest, SaveAndLoadRoundTripWithRelockedFalseAfterRestart) {
  AddCharacters(3);
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::SetCharacterUnLock(0);
  DataManager::SetCharacterStat(0, 42);
  // Unlocking and then locking leaves a relocked character. That mark is not stored, so after the
  // restart the record reads {7, true, false}: still unlocked, no longer relocked.
  DataManager::SetCharacterUnLock(2);
  DataManager::SetCharacterLock(2);
  DataManager::SetCharacterStat(2, 7);
  DataManager::SetRoute(4012);
  DataManager::SetBackGroundImg("bg_station");
  // The higher id comes first on purpose. Id follows each call, while TimeLineChatID stays at the
  // furthest point reached: 20000350, then 20000300, gives 20000300 and 20000350.
  DataManager::SetId(20000350);
  DataManager::SetId(20000300);
  DataManager::SaveGameDataToAutoSavedGameData();

  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 20000300);
  EXPECT_EQ(DataManager::TimeLineChatID(), 20000350);
  EXPECT_EQ(DataManager::Route(), 4012);
  EXPECT_EQ(DataManager::BackGroundImg(), "bg_station");
  using vask::data::CharacterData;
  EXPECT_THAT(DataManager::CharacterList(),
              ::testing::ElementsAre(CharacterData{42, true, false}, CharacterData{0, false, false},
                                     CharacterData{7, true, false}));
}

TEST_F(SaveFilesTest, CharacterRecordsHoldOnlyStatAndUnlock) {
  AddCharacters(1);
  DataManager::SetCharacterUnLock(0);
  DataManager::SetCharacterLock(0);
  DataManager::SaveGameDataToAutoSavedGameData();
  auto stored = SaveFile::LoadRecordList("CharactersData", kAuto);
  ASSERT_TRUE(stored.Ok());
  ASSERT_EQ(stored.value.size(), 1u);
  // The whole record is compared, so storing one more field, such as the relock mark, would fail
  // here. The unlock flag stays true although the lock call came last.
  EXPECT_EQ(stored.value[0], (engine::SaveRecord{{"stat", std::int32_t{0}}, {"isUnlocked", true}}));
}

TEST_F(SaveFilesTest, AStoredListIsKeptEvenWhenTheTableGrew) {
  AddCharacters(2);
  DataManager::SetCharacterUnLock(1);
  DataManager::SaveGameDataToAutoSavedGameData();
  Restart();
  ::Character extra;
  // The third character joins the table only after the save. The load returns the two stored
  // records as they are, without padding the list to the table's size.
  extra.num = 3;
  Table::Character().Add(extra);
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::CharacterList().size(), 2u);
  EXPECT_TRUE(DataManager::GetCharacterState(1));
}

TEST_F(SaveFilesTest, ChatIdZeroWithNoRowsStartsAtTheFirstRow) {
  // The file exists but holds 0 as its position. The load must not take that literally; it ends at
  // 10000100, the same place as without a file.
  SaveFile::SaveInt("ChatID", 0, kAuto);
  SaveFile::SaveInt("TimeLineChatID", 0, kAuto);
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000100);
}

TEST_F(SaveFilesTest, TranscriptTrimming) {
  const std::vector<SavedChatData> saved{{10000100, true}, {10000101, false}, {10000102, false}, {10000102, false}};
  DataManager::SaveChatData(&saved);
  struct Case {
    int id;
    std::vector<int> expected;
  };
  // At 10000102 both rows with that id go, since the current row plays again. At 10000200 all four
  // stay, duplicates included. At 20000100 nothing stays although each stored id is lower, so the
  // trimming is more than a plain less-than test.
  for (const Case& c : {Case{10000102, {10000100, 10000101}}, Case{20000100, {}},
                        Case{10000200, {10000100, 10000101, 10000102, 10000102}}}) {
    DataManager::SetId(c.id);
    std::vector<SavedChatData> rows{{1, false}};  // replaced, never appended to
    DataManager::LoadChatData(rows);
    EXPECT_EQ(Ids(rows), c.expected) << c.id;
  }
}

TEST_F(SaveFilesTest, TranscriptWithoutAFileIsEmpty) {
  DataManager::SetId(10000100);
  std::vector<SavedChatData> rows{{10000100, false}};
  DataManager::LoadChatData(rows);
  EXPECT_TRUE(rows.empty());
  // Neither setting the id nor asking for the transcript may create the auto-save file.
  EXPECT_FALSE(Exists(std::string(kAuto)));
}

TEST_F(SaveFilesTest, TranscriptRecordsKeepHeightAndNameCell) {
  std::vector<SavedChatData> saved{{10000100, true}, {10000101, false}};
  saved[0].height = 212.5f;
  DataManager::SaveChatData(&saved);
  // An id past both rows keeps the trimming from dropping one, so the comparison covers the
  // complete list.
  DataManager::SetId(10000105);
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  EXPECT_EQ(rows, saved);
}

TEST_F(SaveFilesTest, NullTranscriptWritesNothingAndEmptyReplaces) {
  const std::vector<SavedChatData> saved{{10000100, true}};
  DataManager::SaveChatData(&saved);
  // Null means there are no rows to offer, so the stored list stays. An empty list is different:
  // it replaces the stored one, and the key remains in the file.
  DataManager::SaveChatData(nullptr);
  DataManager::SetId(10000101);
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  EXPECT_EQ(Ids(rows), std::vector<int>{10000100});
  DataManager::SaveChatDataWithEmptyData();
  DataManager::LoadChatData(rows);
  EXPECT_TRUE(rows.empty());
  EXPECT_TRUE(SaveFile::KeyExists("ChatDataList", kAuto).value);
}

TEST_F(SaveFilesTest, TryToSaveWritesPositionAndRowsFromTheProvider) {
  std::vector<SavedChatData> rows{{10000100, true}, {10000101, false}};
  // The provider returns a pointer to this test's own vector, and TryToSaveUserGameData without an
  // argument takes its rows from there.
  DataManager::SetDisplayedRowsProvider([&rows] { return &rows; });
  DataManager::SetId(10000102);
  DataManager::TryToSaveUserGameData();
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  std::vector<SavedChatData> loaded;
  DataManager::LoadChatData(loaded);
  EXPECT_EQ(DataManager::Id(), 10000102);
  EXPECT_EQ(loaded, rows);
  // The backup carries the same step.
  EXPECT_EQ(SaveFile::LoadRecordList("ChatDataList", "AutoSavedGameData.bak1").value.size(), 2u);
}

TEST_F(SaveFilesTest, TryToSaveWithoutRowsKeepsTheStoredTranscript) {
  const std::vector<SavedChatData> saved{{10000100, true}};
  DataManager::SaveChatData(&saved);
  // The position moves one past the stored row, so the row survives the trimming and a lost
  // transcript could not be mistaken for a trimmed one.
  DataManager::SetId(10000101);
  DataManager::TryToSaveUserGameData();  // no chat player has handed over its rows
  std::vector<SavedChatData> loaded;
  DataManager::LoadChatData(loaded);
  EXPECT_EQ(Ids(loaded), std::vector<int>{10000100});
  EXPECT_EQ(StoredId(kAuto), 10000101);
}

// A save writes the background with everything else. If the load did not make the stored value
// available to it, this save would put another value over bg_harbour.
TEST_F(SaveFilesTest, ASaveAfterALoadKeepsTheStoredBackground) {
  DataManager::SetBackGroundImg("bg_harbour");
  DataManager::SaveGameDataToAutoSavedGameData();
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::SaveGameDataToAutoSavedGameData();  // before anything has read the background
  EXPECT_EQ(SaveFile::LoadString("BackGroundImg", kAuto).value, "bg_harbour");
}

TEST_F(SaveFilesTest, BackupsRotateToExactlyThreeGenerations) {
  SaveAt(10000101);
  EXPECT_TRUE(Exists("AutoSavedGameData.bak1"));
  EXPECT_FALSE(Exists("AutoSavedGameData.bak2"));
  EXPECT_FALSE(Exists("CollectableItemData.bak1"));  // no collection file yet
  DataManager::SetAchievementState(1, true);
  // With the first save this makes five, 10000101 to 10000105. The three generations end at
  // 10000105, 10000104 and 10000103, and the two oldest saves are gone. The collection file
  // existed for four of the saves, enough to fill its three generations too.
  for (int id = 10000102; id <= 10000105; ++id) SaveAt(id);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000105);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak2"), 10000104);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak3"), 10000103);
  EXPECT_FALSE(Exists("AutoSavedGameData.bak4"));
  for (const char* name : {"CollectableItemData.bak1", "CollectableItemData.bak2", "CollectableItemData.bak3"})
    EXPECT_TRUE(SaveFile::LoadBool("Achievement_1_State", name).value) << name;
}

TEST_F(SaveFilesTest, RestoreWithOnlyTheSecondGeneration) {
  SaveAt(10000101);
  SaveAt(10000102);
  ASSERT_TRUE(SaveFile::DeleteFile("AutoSavedGameData.bak1").Ok());  // .bak2 holds 10000101
  Garble(kAuto);
  // Each generation moves down one step. With .bak1 missing there is nothing to become the main
  // file, so the call returns false and the main file is gone, while 10000101 moves from .bak2 to
  // .bak1.
  EXPECT_FALSE(DataManager::ReStoreByBackup());
  EXPECT_FALSE(Exists(std::string(kAuto)));
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000101);
  EXPECT_FALSE(Exists("AutoSavedGameData.bak2"));
  // The broken file is kept beside the saves.
  EXPECT_EQ(vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default()).size(), 1u);
}

TEST_F(SaveFilesTest, BrokenAutoSaveReplacesBothFilesAndValidatesAgain) {
  DataManager::SetAchievementState(1, true);
  SaveAt(10000101);                           // bak1 of both: 10000101 / achievement 1
  DataManager::SetAchievementState(2, true);  // only in the main collection file
  SaveAt(10000102);                           // bak1: 10000102 / 1+2, bak2: 10000101 / 1
  DataManager::SetAchievementState(3, true);  // only in the main collection file
  Garble(kAuto);
  engine::LogCapture log;

  // The first pass finds the auto-save file broken and restores both files from .bak1, so position
  // and collections come from the same save. The second pass finds them healthy, which is why the
  // message is logged once and no alarm remains.
  DataManager::InitPlayerData();

  EXPECT_EQ(log.Count("SaveFile Exit but Broken !!!!"), 1u);
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  EXPECT_EQ(StoredId(kAuto), 10000102);
  EXPECT_TRUE(DataManager::GetAchievementState(2));
  EXPECT_FALSE(DataManager::GetAchievementState(3));  // the healthy file was replaced too ...
  auto kept = vask::util::KeptCopiesOfSaveFile(kCollect, engine::SaveSettings::Default());
  ASSERT_EQ(kept.size(), 1u);  // ... but not without a trace
  EXPECT_THAT(kept[0], ::testing::StartsWith("CollectableItemData.bytes.replaced-"));
  EXPECT_TRUE(SaveFile::LoadBool("Achievement_3_State", kept[0]).value);
  auto brokenCopies = vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default());
  ASSERT_EQ(brokenCopies.size(), 1u);
  EXPECT_THAT(brokenCopies[0], ::testing::StartsWith("AutoSavedGameData.bytes.broken-"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, Path(brokenCopies[0])));
  // The restore used up .bak1, so the older save moved down from .bak2 and left that place empty.
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000101);
  EXPECT_FALSE(Exists("AutoSavedGameData.bak2"));
}

TEST_F(SaveFilesTest, BrokenAutoSaveWithoutCollectionBackupsKeepsTheCollections) {
  SaveAt(10000101);
  DataManager::SetAchievementState(1, true);  // collection file made after the last save: no backup
  Garble(kAuto);
  engine::LogCapture log;
  DataManager::InitPlayerData();
  EXPECT_EQ(log.Count("SaveFile Exit but Broken !!!!"), 1u);
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  // Nothing to pair the healthy collection file with: it stays as it is.
  EXPECT_TRUE(Exists(std::string(kCollect)));
  EXPECT_TRUE(DataManager::GetAchievementState(1));
  EXPECT_EQ(StoredId(kAuto), 10000101);
}

TEST_F(SaveFilesTest, EveryAutoSaveGenerationBrokenEndsInTheNoticeAndLeavesTheCollections) {
  DataManager::SetAchievementState(1, true);
  for (int id = 10000101; id <= 10000103; ++id) SaveAt(id);
  for (const char* name :
       {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1", "AutoSavedGameData.bak2", "AutoSavedGameData.bak3"})
    Garble(name);
  engine::LogCapture log;
  DataManager::InitPlayerData();
  // No generation of the auto-save file can help: one pass, the notice, and the healthy collection file
  // keeps itself and all three generations.
  EXPECT_EQ(log.Count("SaveFile Exit but Broken !!!!"), 1u);
  // The alarm is raised only once no generation can be restored; a successful restore leaves it
  // false.
  EXPECT_TRUE(DataManager::SaveDataBrokenAlarm());
  EXPECT_FALSE(Exists(std::string(kAuto)));
  EXPECT_EQ(vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default()).size(), 1u);
  EXPECT_TRUE(DataManager::GetAchievementState(1));
  for (const char* name : {"CollectableItemData.bak1", "CollectableItemData.bak2", "CollectableItemData.bak3"})
    EXPECT_TRUE(SaveFile::LoadBool("Achievement_1_State", name).value) << name;
  // The game then starts from the defaults and can save again.
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000100);
  // Saving works because the broken main file was moved out of the way. With a broken file still
  // in place the save would fail.
  SaveAt(10000101);
  EXPECT_EQ(StoredId(kAuto), 10000101);
}

TEST_F(SaveFilesTest, ABrokenFileIsCheckedEvenWhenTheOtherIsMissing) {
  SaveAt(10000101);
  SaveAt(10000102);
  // Precondition: only the auto-save file exists, so a check that gave up when either file is
  // missing would never notice the damage.
  ASSERT_FALSE(Exists(std::string(kCollect)));
  Garble(kAuto);
  DataManager::InitPlayerData();
  EXPECT_EQ(StoredId(kAuto), 10000102);
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
}

TEST_F(SaveFilesTest, KeptCopiesAreLimitedToTheNewest) {
  SaveAt(10000101);
  std::vector<std::string> made;
  // Makes three copies more than the limit, each with its own id, so the survivors can be told
  // apart.
  for (int i = 0; i < DataManager::KeptBrokenCopies + 3; ++i) {
    SaveFile::SaveInt("ChatID", 20000000 + i, kAuto);
    made.push_back(vask::util::KeepCopyOfSaveFile(kAuto, "broken", DataManager::KeptBrokenCopies,
                                                  engine::SaveSettings::Default()));
    ASSERT_FALSE(made.back().empty());
  }
  auto kept = vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default());
  // The list runs from oldest to newest, and the first three copies made are the ones deleted.
  // Names made in quick succession must therefore stay distinct and in order.
  EXPECT_EQ(kept, std::vector<std::string>(made.end() - DataManager::KeptBrokenCopies, made.end()));
  EXPECT_EQ(StoredId(kept.back()), 20000000 + DataManager::KeptBrokenCopies + 2);
}

TEST_F(SaveFilesTest, SaveWithABrokenMainFileKeepsTheGoodBackups) {
  SaveAt(10000101);
  SaveAt(10000102);
  Garble(kAuto);  // broken during play
  engine::LogCapture log;
  // Had these two saves rotated, the broken file would fill .bak1 and .bak2, 10000102 would sit in
  // .bak3 and 10000101 would be lost.
  SaveAt(10000103);
  SaveAt(10000104);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000102);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak2"), 10000101);
  // The save itself fails on the broken file, so nothing rotates.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "could not save: AutoSavedGameData.bytes"));
}

TEST_F(SaveFilesTest, BrokenOldFileIsKeptAsACopyAndDeleted) {
  Garble("PlayerData.bytes");
  engine::LogCapture log;
  DataManager::InitPlayerData();
  EXPECT_TRUE(log.Contains("PlayerData.bytes is Broken!!!!"));
  EXPECT_FALSE(Exists("PlayerData.bytes"));
  EXPECT_EQ(vask::util::KeptCopiesOfSaveFile("PlayerData.bytes", engine::SaveSettings::Default()).size(), 1u);
}

TEST_F(SaveFilesTest, CharacterInfoListMovesFromTheOldFile) {
  SaveFile::SaveIntList("CharacterInfoAddList", {11, 12}, "PlayerData.bytes");
  SaveAt(10000101);  // an auto-save file without the list
  DataManager::InitPlayerData();
  EXPECT_THAT(SaveFile::LoadIntList("CharacterInfoAddList", kAuto).value, ::testing::ElementsAre(11, 12));
  // Despite its name this appends: 13 joins the moved entries 11 and 12.
  DataManager::SetCharacterInfoAddList(13);
  EXPECT_THAT(DataManager::GetCharacterInfoAddList(), ::testing::ElementsAre(11, 12, 13));
  // The old file is only read.
  EXPECT_THAT(SaveFile::LoadIntList("CharacterInfoAddList", "PlayerData.bytes").value, ::testing::ElementsAre(11, 12));
}

TEST_F(SaveFilesTest, AnUnreadableOldListIsDroppedWithTheOldFileKeptAsACopy) {
  // The file itself is readable and only the value has the wrong type, so this takes another path
  // than a garbled file and logs a different message.
  SaveFile::SaveInt("CharacterInfoAddList", 5, "PlayerData.bytes");  // not a list
  engine::LogCapture log;
  DataManager::InitPlayerData();
  EXPECT_TRUE(log.Contains("PlayerData.bytes is Broken !!!"));
  EXPECT_FALSE(Exists("PlayerData.bytes"));
  auto kept = vask::util::KeptCopiesOfSaveFile("PlayerData.bytes", engine::SaveSettings::Default());
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(SaveFile::LoadInt("CharacterInfoAddList", kept[0]).value, 5);
  auto moved = SaveFile::LoadIntList("CharacterInfoAddList", kAuto);
  EXPECT_TRUE(moved.Ok());
  EXPECT_TRUE(moved.value.empty());
}

TEST_F(SaveFilesTest, BeforeConversionTheListIsReadFromTheOldFile) {
  SaveFile::SaveIntList("CharacterInfoAddList", {21}, "PlayerData.bytes");
  EXPECT_THAT(DataManager::GetCharacterInfoAddList(), ::testing::ElementsAre(21));
  // InitPlayerData has not run, so the list still comes from the old file. The first change writes
  // the merged list, 21 and 22, to the auto-save file, so the old entry is not lost.
  DataManager::SetCharacterInfoAddList(22);
  EXPECT_THAT(SaveFile::LoadIntList("CharacterInfoAddList", kAuto).value, ::testing::ElementsAre(21, 22));
}

TEST_F(SaveFilesTest, SaveSettingsAreTheDefaultsTakenAtStart) {
  // Compares addresses: it must be the same object, not an equal copy.
  EXPECT_EQ(&DataManager::SaveSettings(), &engine::SaveSettings::Default());
  EXPECT_EQ(DataManager::SaveSettings().Folder(), folder_);
}

}  // namespace
}  // namespace state_test
