// Durable steps of the save path: progress steps that never rotate, saves that fail without rotating, and
// the replacement of both main files together.
#include <gmock/gmock.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>

#include <functional>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "state/ProgressStep.h"
#include "state/SaveFileCopies.h"

namespace state_test {
namespace {

using vask::util::NotificationUtility;
using vask::util::ProgressStep;


int StoredId(std::string_view file) { return SaveFile::LoadInt("ChatID", file, -1).value; }

// Files may not grow beyond `bytes` while it lives: writes past it fail as on a full disk.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &old_);
    previous_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, previous_);
  }

 private:
  rlimit old_{};
  void (*previous_)(int) = nullptr;
};

std::vector<SavedChatData> Rows(int first, int count) {
  std::vector<SavedChatData> rows;
  for (int i = 0; i < count; ++i) rows.emplace_back(first + i, i % 2 == 0);
  return rows;
}

class SaveStepsTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    AddCharacters(2);
  }
  static void SaveAt(int id) {
    DataManager::SetId(id);
    DataManager::SaveGameDataToAutoSavedGameData();
  }
};

TEST_F(SaveStepsTest, AProgressStepLandsPositionRowsAndFlagsWithoutRotating) {
  SaveAt(10000101);
  DataManager::SetEventContains(4);
  DataManager::SetId(10000105);
  DataManager::SetCharacterStat(1, 40);
  ProgressStep step;
  step.ResetEvents().SetEvent(9).Position().Transcript(Rows(10000101, 4));
  step.Collections().SaveBool("HistoryDisable_2_State", true);
  ASSERT_TRUE(step.Commit().Ok());

  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000105);
  EXPECT_EQ(DataManager::GetCharacterStat(1), 40);
  EXPECT_FALSE(DataManager::GetEventContains(4));
  EXPECT_TRUE(DataManager::GetEventContains(9));
  EXPECT_TRUE(DataManager::GetHistoryDisableState(2));
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  EXPECT_EQ(rows.size(), 4u);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000101);  // the backups did not move
  EXPECT_FALSE(Exists("AutoSavedGameData.bak2"));
}

TEST_F(SaveStepsTest, AFailedSaveRotatesNothingAndTellsThePlayerOnce) {
  for (int id = 10000101; id <= 10000104; ++id) SaveAt(id);
  ASSERT_EQ(StoredId("AutoSavedGameData.bak3"), 10000102);
  NotificationUtility::ResetForTests();
  engine::LogCapture log;
  {
    FileSizeLimit full(48 * 1024);
    const auto rows = Rows(10000101, 6000);  // far more than the disk has room for
    DataManager::SetId(10000110);
    DataManager::TryToSaveUserGameData(&rows);
    DataManager::TryToSaveUserGameData(&rows);
  }
  EXPECT_EQ(StoredId(kAuto), 10000104);  // the failed step left the old position whole
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000104);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak2"), 10000103);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak3"), 10000102);
  const auto& queue = NotificationUtility::Ins().MessageQueue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_EQ(queue.front().MessageType, NotificationUtility::MessageType::AlramMsg);
  EXPECT_THAT(queue.front().textMsg, ::testing::StartsWith("could not save: "));
  EXPECT_EQ(log.Count("could not save: "), 2u);

  // Saving works again: the save rotates, and a later failure is told again.
  SaveAt(10000111);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak1"), 10000111);
  EXPECT_EQ(StoredId("AutoSavedGameData.bak3"), 10000103);
}

// Play moved on from the last save (a row further, a stat changed, the row shown), then wrote keyed state and
// ended before any save: the next start finds the position and the rows the state was written at.
TEST_F(SaveStepsTest, KeyedStateIsNeverAheadOfItsPositionAfterAnEndWithoutASave) {
  const std::vector<std::pair<const char*, std::function<void()>>> writes = {
      {"flag set", [] { DataManager::SetEventContains(7); }},
      {"flag unset", [] { DataManager::UnsetEventContains(3); }},
      {"flags reset", [] { DataManager::ResetEventLog(); }},
      {"character info", [] { DataManager::SetCharacterInfoAddList(12); }},
  };
  for (const auto& [what, write] : writes) {
    SCOPED_TRACE(what);
    Restart();
    DataManager::SetEventContains(3);
    const auto saved = Rows(10000101, 3);
    DataManager::SetId(10000104);
    DataManager::TryToSaveUserGameData(&saved);
    Restart();
    DataManager::LoadGameDataFromAutoSavedGameData();

    std::vector<SavedChatData> shown = Rows(10000101, 5);  // rows 10000104 and 10000105 came since
    DataManager::SetDisplayedRowsProvider([&shown] { return &shown; });
    DataManager::SetId(10000105);
    DataManager::SetCharacterStat(1, 33);
    write();
    Restart();  // the process ends: nothing more is written

    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_EQ(DataManager::Id(), 10000105);
    EXPECT_EQ(DataManager::GetCharacterStat(1), 33);
    std::vector<SavedChatData> rows;
    DataManager::LoadChatData(rows);
    EXPECT_EQ(rows.size(), 4u);  // the row being played plays again
  }
}

// The tag SQLite keeps with the transcript entry at `index` (changes whenever the entry is written).
std::int64_t EntryTag(const std::string& path, int index) {
  SaveFile::CloseAll();
  sqlite3* db = nullptr;
  std::int64_t tag = -1;
  if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    const std::string sql = "SELECT tag FROM tl_rows WHERE key = 'ChatDataList' AND seq = " + std::to_string(index);
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW)
      tag = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return tag;
}

std::vector<engine::SaveRecord> Records(const std::vector<SavedChatData>& rows) {
  std::vector<engine::SaveRecord> records;
  for (const auto& row : rows) records.push_back(row.ToRecord());
  return records;
}

std::vector<int> StoredTranscript() {
  std::vector<int> ids;
  for (const auto& record : SaveFile::LoadRecordList("ChatDataList", kAuto).value) ids.push_back(record.GetInt("id"));
  return ids;
}

std::vector<int> IdsOf(const std::vector<SavedChatData>& rows) {
  std::vector<int> ids;
  for (const auto& row : rows) ids.push_back(row.id);
  return ids;
}

TEST_F(SaveStepsTest, ASaveWritesOnlyTheEntriesThatChangedAndTheListReadsWhole) {
  // A transcript as older versions stored it: one value. It is read, and the first save moves it to rows.
  ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", Records(Rows(10000101, 40)), kAuto).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 10000141, kAuto).Ok());
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  ASSERT_EQ(rows.size(), 40u);
  rows.emplace_back(10000141, false);
  DataManager::SetId(10000142);
  DataManager::TryToSaveUserGameData(&rows);
  EXPECT_EQ(StoredTranscript(), IdsOf(rows));
  const std::int64_t tag = EntryTag(Path(std::string(kAuto)), 30);
  ASSERT_GE(tag, 0);

  // Play goes on: rows appended, the last one's height set, a choice taken back. Entry 30 is never written again.
  for (int i = 0; i < 3; ++i) {
    rows.emplace_back(10000142 + i, false);
    rows[rows.size() - 2].height = 55.0f + static_cast<float>(i);
    if (i == 1) rows.pop_back();
    DataManager::TryToSaveUserGameData(&rows);
    EXPECT_EQ(StoredTranscript(), IdsOf(rows)) << i;
  }
  EXPECT_EQ(EntryTag(Path(std::string(kAuto)), 30), tag);
  EXPECT_FLOAT_EQ(SaveFile::LoadRecordList("ChatDataList", kAuto).value[41].GetFloat("height"), 57.0f);

  // After a restart the loaded list is what the next save builds on.
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::LoadChatData(rows);
  rows.emplace_back(10000150, true);
  DataManager::SaveChatData(&rows);
  EXPECT_EQ(StoredTranscript(), IdsOf(rows));
  EXPECT_EQ(EntryTag(Path(std::string(kAuto)), 30), tag);

  // A list written behind the game's back is written whole by the next save, never patched.
  ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", Records(Rows(10000201, 60)), kAuto).Ok());
  rows.emplace_back(10000151, false);
  DataManager::SaveChatData(&rows);
  EXPECT_EQ(StoredTranscript(), IdsOf(rows));
}

TEST_F(SaveStepsTest, TheChatsRowsAreComparedOnlyFromWhereTheyChangedSinceTheirLastSaveLanded) {
  // The rows as the chat keeps them: every way to change an entry lowers the mark, a save that wrote them
  // raises it to their end.
  struct Shown {
    std::vector<SavedChatData> rows;
    std::size_t mark = 0;
    int asked = 0, landed = 0;
    SavedChatData& At(std::size_t i) {
      mark = std::min(mark, i);
      return rows[i];
    }
  } shown;
  DataManager::SetDisplayedRowsProvider([&shown] { return &shown.rows; },
                                        {[&shown] {
                                           ++shown.asked;
                                           return std::min(shown.mark, shown.rows.size());
                                         },
                                         [&shown] {
                                           ++shown.landed;
                                           shown.mark = shown.rows.size();
                                         }});
  auto stored = [] {
    std::vector<SavedChatData> rows;
    for (const auto& record : SaveFile::LoadRecordList("ChatDataList", kAuto).value)
      rows.push_back(SavedChatData::FromRecord(record));
    return rows;
  };
  struct Step {
    const char* what;
    std::function<void()> change;
    bool asked;  // the save builds on what the chat says has not changed
  };
  const Step steps[] = {
      {"the first save", [&] { shown.rows = Rows(10000101, 5); }, false},
      {"rows appended", [&] { shown.rows.emplace_back(10000106, false); shown.rows.emplace_back(10000107, false); }, true},
      {"an entry in the middle changed", [&] { shown.At(3).height = 77.0f; }, true},
      {"the last entry taken back", [&] { shown.rows.pop_back(); shown.mark = std::min(shown.mark, shown.rows.size()); }, true},
      {"the list read from the file again", [&] { std::vector<SavedChatData> read; DataManager::LoadChatData(read); shown.rows.emplace_back(10000108, false); }, false},
      {"then appended", [&] { shown.rows.emplace_back(10000109, true); }, true},
      {"the list written behind the game's back", [&] {
         ASSERT_TRUE(SaveFile::SaveRecordList("ChatDataList", Records(Rows(10000201, 9)), kAuto).Ok());
         shown.rows.emplace_back(10000110, false);
       }, true},
      {"other rows saved in between", [&] {
         const auto other = Rows(10000301, 2);
         DataManager::TryToSaveUserGameData(&other);
         shown.rows.emplace_back(10000111, false);
       }, false},
      {"then appended", [&] { shown.rows.emplace_back(10000112, false); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const int asked = shown.asked, landed = shown.landed;
    DataManager::SetId(10000200);
    DataManager::TryToSaveUserGameData();
    EXPECT_EQ(stored(), shown.rows);
    EXPECT_EQ(shown.asked - asked, step.asked ? 1 : 0);
    EXPECT_EQ(shown.landed - landed, 1);
    EXPECT_EQ(shown.mark, shown.rows.size());
  }
}

TEST_F(SaveStepsTest, ASaveRotatesBothFilesWithOneFolderSync) {
  for (int id = 10000101; id <= 10000103; ++id) {
    DataManager::SetAchievementState(id - 10000100, true);
    SaveAt(id);
  }
  DataManager::SetAchievementState(4, true);
  const auto before = engine::store_detail::FolderSyncCount();
  SaveAt(10000104);
  EXPECT_EQ(engine::store_detail::FolderSyncCount() - before, 1u);
  // Both files rotated as one: each generation pairs the position and the collections of one save.
  for (int generation = 1; generation <= 3; ++generation) {
    const std::string suffix = ".bak" + std::to_string(generation);
    EXPECT_EQ(StoredId("AutoSavedGameData" + suffix), 10000105 - generation) << suffix;
    EXPECT_TRUE(SaveFile::LoadBool("Achievement_" + std::to_string(5 - generation) + "_State",
                                   "CollectableItemData" + suffix).value) << suffix;
    EXPECT_FALSE(SaveFile::LoadBool("Achievement_" + std::to_string(6 - generation) + "_State",
                                    "CollectableItemData" + suffix).value) << suffix;
  }
  EXPECT_FALSE(Exists("AutoSavedGameData.bak4"));
  EXPECT_FALSE(Exists("AutoSavedGameData.bak1.next"));
}

// A play that went back to an earlier point (a new game's lower TimeLineChatID) keeps each generation that got
// further before its rotation drops it, whether the save had to open that generation to know, or knew it from
// the rotations that moved it there; a generation changed behind the game's back is looked at afresh.
TEST_F(SaveStepsTest, AGenerationThatGotFurtherIsKeptBeforeItsRotationDropsIt) {
  for (bool restartFirst : {true, false}) {
    SCOPED_TRACE(restartFirst ? "a new process" : "the process that made the generations");
    DataManager::SetTimeLineChatID(0);
    for (int id = 10000101; id <= 10000106; ++id) SaveAt(id);  // the generations hold 10000104 .. 10000106
    if (restartFirst) {
      Restart();
      DataManager::LoadGameDataFromAutoSavedGameData();
    }
    const auto kept = [] { return vask::util::KeptCopiesOfSaveFile("AutoSavedGameData.bak3", engine::SaveSettings::Default()); };
    const std::size_t before = kept().size();
    DataManager::SetTimeLineChatID(0);
    SaveAt(10000100);  // drops 10000104
    SaveAt(10000101);  // drops 10000105
    const std::vector<std::string> copies = kept();
    ASSERT_EQ(copies.size(), before + 2);
    EXPECT_EQ(SaveFile::LoadInt("TimeLineChatID", copies[before]).value, 10000104);
    EXPECT_EQ(SaveFile::LoadInt("TimeLineChatID", copies[before + 1]).value, 10000105);
    SaveFile::CloseAll();  // reading a copy opened it
    // The oldest now holds 10000106; written lower behind the game's back it is no longer further.
    ASSERT_TRUE(SaveFile::SaveInt("TimeLineChatID", 10000000, "AutoSavedGameData.bak3").Ok());
    SaveFile::CloseAll();
    SaveAt(10000102);
    EXPECT_EQ(kept().size(), before + 2);
    for (const std::string& copy : kept()) ASSERT_TRUE(SaveFile::DeleteFile(copy).Ok());
  }
}

TEST_F(SaveStepsTest, ReplacingBothFilesKeepsCopiesOfTheReplacedOnes) {
  DataManager::SetAchievementState(1, true);
  SaveAt(10000101);
  // The "downloaded" pair: another player's files.
  const std::string other = folder_ + "/other";
  engine::SaveSettings elsewhere;
  elsewhere.folder = other;
  ASSERT_TRUE(SaveFile::SaveInt("ChatID", 20000150, kAuto, elsewhere).Ok());
  ASSERT_TRUE(SaveFile::SaveBool("Achievement_7_State", true, kCollect, elsewhere).Ok());
  auto autoBytes = SaveFile::LoadRawBytes(kAuto, elsewhere);
  auto collectBytes = SaveFile::LoadRawBytes(kCollect, elsewhere);
  ASSERT_TRUE(autoBytes.Ok() && collectBytes.Ok());

  // Broken bytes for one of them: nothing changes.
  EXPECT_FALSE(DataManager::ReplaceBothSaveFiles(autoBytes.value, {1, 2, 3}).Ok());
  EXPECT_EQ(StoredId(kAuto), 10000101);
  EXPECT_TRUE(DataManager::GetAchievementState(1));

  ASSERT_TRUE(DataManager::ReplaceBothSaveFiles(autoBytes.value, collectBytes.value).Ok());
  EXPECT_EQ(StoredId(kAuto), 20000150);
  EXPECT_TRUE(DataManager::GetAchievementState(7));
  EXPECT_FALSE(DataManager::GetAchievementState(1));
  for (std::string_view file : {kAuto, kCollect}) {
    auto kept = vask::util::KeptCopiesOfSaveFile(file, engine::SaveSettings::Default());
    ASSERT_FALSE(kept.empty()) << file;
    EXPECT_THAT(kept.back(), ::testing::StartsWith(std::string(file) + ".replaced-"));
  }
  auto kept = vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default());
  EXPECT_EQ(StoredId(kept.back()), 10000101);
}

// An ending moves the position to its restart row with an emptied transcript while its card and the credits
// still show the chapter's rows: saves and flags written then (the choice that led there, the credits' flag
// reset) must not put those rows back beside the new position. Once the chat starts over, keyed writes carry its rows again.
TEST_F(SaveStepsTest, KeyedStateAfterAnOutcomeKeepsTheRestartRowsTranscriptEmpty) {
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::SetEventContains(3);
  std::vector<SavedChatData> shown = Rows(60000101, 4);
  DataManager::SetDisplayedRowsProvider([&shown] { return &shown; });
  DataManager::SetId(60000104);
  DataManager::TryToSaveUserGameData(&shown);
  DataManager::SetId(10000100);
  DataManager::SaveOutcome(true);
  // The choice that led to the ending is saved after its commands ran, with the rows on screen.
  for (const auto& write : std::vector<std::function<void()>>{[] { DataManager::ResetEventLog(); },
                                                              [] { DataManager::SetEventContains(5); },
                                                              [&shown] { DataManager::SaveProgress(&shown); },
                                                              [&shown] { DataManager::TryToSaveUserGameData(&shown); },
                                                              [&shown] { DataManager::SaveChatData(&shown); }}) {
    write();
    EXPECT_EQ(SaveFile::LoadInt("ChatID", kAuto).value, 10000100);
    EXPECT_TRUE(StoredTranscript().empty());
  }
  std::vector<SavedChatData> next = Rows(10000100, 2);
  DataManager::SetDisplayedRowsProvider([&next] { return &next; });
  DataManager::SetId(10000101);
  DataManager::SetEventContains(6);
  EXPECT_EQ(StoredTranscript(), IdsOf(next));
  DataManager::SetDisplayedRowsProvider({});
}


}  // namespace
}  // namespace state_test
