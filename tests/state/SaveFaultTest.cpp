// Faults on purpose: a process killed in the middle of saving, and save files garbled in many ways.
#include <gmock/gmock.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "engine/store/SaveStore.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "state/SaveFileCopies.h"

namespace state_test {
namespace {

constexpr int kBase = 10000000;  // ids of chapter 1: kBase + save number
// Save n changes the character n % 3, so the saves take the characters in turn.
constexpr int kCharacters = 3;

using SaveFaultTest = StateTest;

// The child's side: continues from what the files hold and saves for ever, reporting every completed save.
[[noreturn]] void SaveForEver(int reportFd) {
  // The forked child inherits the parent's memory. It is dropped first, so that the child
  // continues from the files alone, as a newly started game does.
  DataManager::ResetForTests();
  DataManager::InitDefualtES3Setting();
  DataManager::LoadGameDataFromAutoSavedGameData();
  // The first number follows the stored one: with the id 10000100 on disk the loop begins at 101.
  for (int n = DataManager::Id() - kBase + 1;; ++n) {
    DataManager::SetEventContains(n);
    // Only each fifth save sets an achievement, so the run mixes saves that change the collection
    // data with saves that leave it alone.
    if (n % 5 == 0) DataManager::SetAchievementState(n, true);
    // All values derive from n, so the parent can work out what save n must contain. Save 104
    // gives character 104 % 3 = 2 the stat 104 % 101 = 3.
    DataManager::SetCharacterStat(n % kCharacters, n % 101);
    DataManager::SetId(kBase + n);
    const std::vector<SavedChatData> rows{{kBase + n - 2, false}, {kBase + n - 1, true}};
    DataManager::TryToSaveUserGameData(&rows);
    // The report goes out only after the save has returned, so a number in the pipe proves a
    // completed save. _exit leaves without running the test program's exit handlers in the child.
    if (::write(reportFd, &n, sizeof n) != sizeof n) ::_exit(3);
  }
}

// Reads every report that is there within `timeoutMs`; answers the last one, or `last` when none came.
int ReadReports(int fd, int last, int timeoutMs) {
  pollfd p{fd, POLLIN, 0};
  while (::poll(&p, 1, timeoutMs) > 0) {
    int n = 0;
    // Once the child is dead and the pipe is drained, poll still signals the hang-up and read
    // returns 0, which ends the loop here.
    if (::read(fd, &n, sizeof n) != sizeof n) break;
    last = n;
    // Only the first report is waited for; after it the loop takes what is already in the pipe and
    // returns.
    timeoutMs = 0;
  }
  return last;
}

// Each round forks a child that saves without end, kills it, and then starts the game on the files
// it left. `confirmed` is the number of the newest save known to be on disk and may only grow from
// round to round.
TEST_F(SaveFaultTest, KilledAtRandomPointsNoCompletedSaveIsLost) {
  AddCharacters(kCharacters);
  DataManager::SetId(kBase + 100);  // saves begin at number 101 and climb from there
  DataManager::SaveGameDataToAutoSavedGameData();
  int confirmed = 100;
  int completedSaves = 0, kills = 0;
  // The fixed seed repeats the same waits and delays on every run, though where the kill lands
  // still depends on the machine's timing.
  std::mt19937 random(20261223);
  // Keeps a slow machine from looping endlessly. The minimum counts are checked after the loop, so
  // a run cut short here fails if it fell below them.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);

  while ((completedSaves < 200 || kills < 40) && std::chrono::steady_clock::now() < deadline) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    SaveFile::CloseAll();  // the child opens its own databases
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      SaveForEver(fds[1]);
    }
    ::close(fds[1]);
    // Let a few saves complete, then kill at a random moment of the next ones.
    const int wanted = std::uniform_int_distribution<int>(0, 12)(random);
    int before = confirmed, reported = confirmed;
    // One call may drain several reports, so more saves than `wanted` can be complete when the
    // loop ends.
    while (reported - before < wanted) {
      const int next = ReadReports(fds[0], reported, 2000);
      if (next == reported) break;  // the child stalled or died
      reported = next;
    }
    const int delayUs = std::uniform_int_distribution<int>(0, 6000)(random);
    const auto killAt = std::chrono::steady_clock::now() + std::chrono::microseconds(delayUs);
    // Spins instead of sleeping, because a sleep may overrun by more than the few microseconds
    // that separate the points to be hit.
    while (std::chrono::steady_clock::now() < killAt) {
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child that left through _exit(3), or otherwise ended by itself, would mean the kill tested
    // nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended on its own with " << status;
    // Reports written just before the kill are still in the pipe, which keeps its data after the
    // writer has died. Missing them would make the limits below too low.
    reported = ReadReports(fds[0], reported, 0);
    ::close(fds[0]);
    // With 100 confirmed and 107 reported this adds 7. A save that landed but was not reported is
    // never counted, since `confirmed` moves past it below.
    completedSaves += reported - confirmed;
    confirmed = reported;
    ++kills;

    // A fresh start of the game on what the files hold.
    Restart();
    // Capturing starts before InitPlayerData, so a broken file reported at any point of the start
    // is seen.
    engine::LogCapture log;
    DataManager::InitPlayerData();
    DataManager::LoadGameDataFromAutoSavedGameData();
    ASSERT_FALSE(log.Contains("SaveFile Exit but Broken !!!!")) << "kill " << kills;
    ASSERT_FALSE(DataManager::SaveDataBrokenAlarm());
    const int n = DataManager::Id() - kBase;
    // The save in flight may have landed (killed before it could report), never an older one.
    ASSERT_GE(n, confirmed) << "kill " << kills;
    // If 107 was the last report, 107 and 108 are both correct: the child saves one at a time, so
    // at most one save can be unreported.
    ASSERT_LE(n, confirmed + 1) << "kill " << kills;
    // The next child continues from the number found on disk, so that becomes the new lower limit,
    // even if it was never reported.
    confirmed = n;
    EXPECT_EQ(DataManager::TimeLineChatID(), kBase + n);
    std::vector<SavedChatData> rows;
    DataManager::LoadChatData(rows);
    // Position, characters and transcript landed in the same step.
    if (n > 100) {
      EXPECT_EQ(DataManager::GetCharacterStat(n % kCharacters), n % 101);
      ASSERT_EQ(rows.size(), 2u);
      EXPECT_EQ(rows.back().id, kBase + n - 1);
    }
    // The flags add up over all rounds, so a gap would reveal a save whose content was lost
    // although a later one is there.
    for (int flag = 101; flag <= n; ++flag) ASSERT_TRUE(DataManager::GetEventContains(flag)) << flag;
    if (n >= 105) {
      // Rounds down to the last multiple of five: for 108 this asks for 105, the newest
      // achievement that must be present.
      EXPECT_TRUE(DataManager::GetAchievementState(n - n % 5));
    }
    // Whatever rotation step was cut short, every backup that exists is whole.
    for (std::string_view file : {std::string_view("AutoSavedGameData"), std::string_view("CollectableItemData")}) {
      for (int generation = 1; generation <= 3; ++generation) {
        const std::string name = std::string(file) + ".bak" + std::to_string(generation);
        // A kill between two steps of the rotation can leave a generation missing. That is
        // accepted; a file that exists but cannot be read is not.
        if (SaveFile::FileExists(name)) {
          EXPECT_TRUE(SaveFile::KeyExists("ChatID", name).Ok()) << name;
        }
      }
    }
  }
  RecordProperty("completed_saves", completedSaves);
  RecordProperty("kills", kills);
  EXPECT_GE(completedSaves, 200);
  EXPECT_GE(kills, 40);
}

TEST_F(SaveFaultTest, KilledWhileRestoringTheNextStartStillFindsTheNewestBackup) {
  AddCharacters(1);
  DataManager::SetAchievementState(1, true);
  // Three saves, so that each file has all three backup generations, the newest holding 10000103.
  for (int id = 10000101; id <= 10000103; ++id) {
    DataManager::SetId(id);
    DataManager::SaveGameDataToAutoSavedGameData();
  }
  // The main game file is not in the list because every round overwrites it with garbage.
  const char* const files[] = {"AutoSavedGameData.bak1",    "AutoSavedGameData.bak2",   "AutoSavedGameData.bak3",
                               "CollectableItemData.bytes", "CollectableItemData.bak1", "CollectableItemData.bak2",
                               "CollectableItemData.bak3"};
  // A restore may change or move the files, so each round begins from these untouched copies.
  for (const char* name : files) ASSERT_TRUE(SaveFile::CopyFile(name, std::string("keep-") + name).Ok());
  // One start restores in a child; `killAfterUs` < 0 lets it finish. Answers how long it ran.
  const auto startInChild = [&](int killAfterUs) {
    for (const char* name : files) EXPECT_TRUE(SaveFile::CopyFile(std::string("keep-") + name, name).Ok());
    // The main file becomes 900 equal bytes, which is no database, so the start in the child has
    // to go to the backups.
    EXPECT_TRUE(SaveFile::SaveRawBytes(std::vector<std::uint8_t>(900, 0x3C), kAuto).Ok());
    // Open SQLite connections must not be carried across a fork, so they are closed first.
    SaveFile::CloseAll();
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
      DataManager::ResetForTests();
      DataManager::InitDefualtES3Setting();
      DataManager::InitPlayerData();
      ::_exit(0);
    }
    // The delay counts from before the fork, the same point from which the undisturbed run is
    // measured, so both are on one scale.
    if (killAfterUs >= 0) {
      const auto killAt = start + std::chrono::microseconds(killAfterUs);
      while (std::chrono::steady_clock::now() < killAt) {
      }
      ::kill(child, SIGKILL);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();
  };
  // Kill points spread over the whole length of an undisturbed restore.
  const int restoreUs = static_cast<int>(startInChild(-1)) + 200;
  std::mt19937 random(4242);
  for (int round = 0; round < 120; ++round) {
    SCOPED_TRACE(round);
    startInChild(std::uniform_int_distribution<int>(0, restoreUs)(random));
    Restart();
    DataManager::InitPlayerData();
    // This second start runs on whatever the killed one left behind. It must reach the newest id
    // without the notice, wherever the restore was cut off.
    DataManager::LoadGameDataFromAutoSavedGameData();
    ASSERT_FALSE(DataManager::SaveDataBrokenAlarm());
    ASSERT_EQ(DataManager::Id(), 10000103);
    ASSERT_TRUE(DataManager::GetAchievementState(1));
  }
}

// A save stopped at each of its points, as a kill there would stop it (the process ends on the spot; what
// it wrote stays in the page cache): the next start finds the save's step, and whole backups of this save or
// the one before, and the saves after it bring the three generations back.
TEST_F(SaveFaultTest, StoppedAtEachPointOfASaveTheNextStartHasItsStepAndWholeBackups) {
  AddCharacters(kCharacters);
  // `occurrence` counts how often the stage is passed within the stopped save, so "renamed" with 3
  // stops at the third rename.
  struct Case {
    const char* stage;
    int occurrence;
    bool collections;  // the stopped save also changes the collection file (else its rotation has nothing to do)
  };
  const Case cases[] = {
      {"step", 1, false},    {"copies", 1, false},  {"flushed", 1, false}, {"renamed", 1, false},
      {"renamed", 2, false}, {"renamed", 3, false}, {"step", 1, true},     {"copies", 1, true},
      {"flushed", 1, true},  {"renamed", 2, true},  {"renamed", 3, true},  {"renamed", 4, true},
      {"renamed", 6, true},
  };
  const auto save = [](int n, bool collections) {
    if (collections) DataManager::SetAchievementState(n, true);
    DataManager::SetId(kBase + n);
    const std::vector<SavedChatData> rows{{kBase + n - 1, true}};
    DataManager::TryToSaveUserGameData(&rows);
  };
  // A missing id falls back to -1 and gives -10000001, far below any save number, so it fails the
  // lower limits and the exact comparisons.
  const auto idOf = [](const std::string& name) { return SaveFile::LoadInt("ChatID", name, -1).value - kBase; };
  int n = 100;
  // Saves 101 to 103 fill all three generations before the first case.
  for (int i = 0; i < 3; ++i) save(++n, true);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.stage) + " #" + std::to_string(c.occurrence) + (c.collections ? " with collections" : ""));
    SaveFile::CloseAll();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      DataManager::ResetForTests();
      DataManager::InitDefualtES3Setting();
      DataManager::LoadGameDataFromAutoSavedGameData();
      // Saves of this process first: they are what lets a save skip a rotation or a flush of its own.
      for (int i = 1; i <= 4; ++i) save(n + i, false);
      int seen = 0;
      // The hook is installed only now, so the passes of the four earlier saves are not counted.
      // Exit code 0 means stopped at the point, while 7 means the save ran through without
      // reaching it.
      engine::save_detail::SetSaveStageHook([&](std::string_view stage) {
        if (stage == c.stage && ++seen == c.occurrence) ::_exit(0);
      });
      save(n + 5, c.collections);
      ::_exit(7);  // the point was never reached
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save never reached the point: " << status;
    // In the first case n is 103, so the child completes 104 to 107 and is stopped inside 108.
    const int stopped = n + 5;

    Restart();
    engine::LogCapture log;
    DataManager::InitPlayerData();
    DataManager::LoadGameDataFromAutoSavedGameData();
    ASSERT_FALSE(log.Contains("SaveFile Exit but Broken !!!!"));
    ASSERT_FALSE(DataManager::SaveDataBrokenAlarm());
    // Even at the earliest stage tested, "step", the stopped save itself must already be what the
    // next start loads.
    ASSERT_EQ(DataManager::Id(), kBase + stopped);
    // The achievement must be there exactly when the stopped save set it; in the other cases
    // nobody ever set that number.
    EXPECT_EQ(DataManager::GetAchievementState(stopped), c.collections);
    // Each generation there is whole; the newest is this save or the one before, the others older in turn.
    int newer = stopped + 1;
    for (int g = 1; g <= 3; ++g) {
      const std::string name = "AutoSavedGameData.bak" + std::to_string(g);
      // A rotation that was cut short may leave a gap. `newer` then keeps the last id found, so
      // the order is still checked across the gap.
      if (!SaveFile::FileExists(name)) continue;
      const int id = idOf(name);
      EXPECT_LT(id, newer) << name;
      // True only until the first generation is found. With the save stopped at 108, that one must
      // hold 107 or 108.
      if (newer == stopped + 1) {
        EXPECT_GE(id, stopped - 1) << name;
      }
      newer = id;
      const std::string pair = "CollectableItemData.bak" + std::to_string(g);
      if (SaveFile::FileExists(pair)) {
        EXPECT_TRUE(SaveFile::KeyExists("AchievementDataUpdated", pair).Ok()) << pair;
      }
    }
    // At the stages before any rename the newest backup must still be the save before, 107 when
    // 108 was stopped.
    if (std::string_view(c.stage) != "renamed") {
      EXPECT_EQ(idOf("AutoSavedGameData.bak1"), stopped - 1) << "a generation moved before the save was on disk";
    }
    // Three more saves and every generation pairs the two files of one save again.
    for (int i = 1; i <= 3; ++i) save(stopped + i, true);
    // The next case goes on from here: after 108 come 109 to 111, so its child is stopped in 116.
    n = stopped + 3;
    for (int g = 1; g <= 3; ++g) {
      const std::string suffix = ".bak" + std::to_string(g);
      // With n at 111 the generations hold 111, 110 and 109.
      EXPECT_EQ(idOf("AutoSavedGameData" + suffix), n + 1 - g) << suffix;
      EXPECT_TRUE(SaveFile::LoadBool("Achievement_" + std::to_string(n + 1 - g) + "_State", "CollectableItemData" + suffix).value) << suffix;
      // The collection backup must not be newer than its partner: the second generation, paired
      // with 110, knows achievement 110 but not yet 111.
      EXPECT_FALSE(SaveFile::LoadBool("Achievement_" + std::to_string(n + 2 - g) + "_State", "CollectableItemData" + suffix).value) << suffix;
    }
  }
}

// ---- Garbled files ----

using Garbler = std::function<std::vector<std::uint8_t>(const std::vector<std::uint8_t>& healthy)>;

// Makes a valid SQLite file whose only table is not one of the save store's, so opening it works
// and only its content is wrong. If the scratch file already exists, CREATE fails and sqlite3_exec
// stops there, which leaves the file as it was.
std::vector<std::uint8_t> OtherShapeDatabase(const std::string& scratch) {
  sqlite3* db = nullptr;
  sqlite3_open(scratch.c_str(), &db);
  sqlite3_exec(db, "CREATE TABLE players(name TEXT, score INTEGER); INSERT INTO players VALUES('a', 1);", nullptr,
               nullptr, nullptr);
  // Closing comes before reading, so that the whole database is in the file when its bytes are
  // taken.
  sqlite3_close(db);
  std::ifstream in(scratch, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct GarbleCase {
  const char* name;
  Garbler garble;
};

// The input must have at least 100 bytes, the length of the SQLite header, since two of the cases
// keep exactly that much. `scratch` is captured by copy because the garblers are called after this
// function has returned.
std::vector<GarbleCase> GarbleCases(const std::string& scratch) {
  return {
      {"random bytes",
       [](const auto& healthy) {
         // The generator is created anew with a fixed seed on each call, so a failing case can be
         // repeated with the same bytes.
         std::mt19937 random(7);
         std::vector<std::uint8_t> bytes(healthy.size());
         for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
         return bytes;
       }},
      {"truncated to half",
       [](const auto& healthy) {
         return std::vector<std::uint8_t>(healthy.begin(), healthy.begin() + healthy.size() / 2);
       }},
      {"zero length", [](const auto&) { return std::vector<std::uint8_t>{}; }},
      {"header only",
       [](const auto& healthy) { return std::vector<std::uint8_t>(healthy.begin(), healthy.begin() + 100); }},
      {"header kept, body random",
       [](const auto& healthy) {
         // With the header intact the file still looks like a database at first sight; the damage
         // shows only when its pages are read.
         std::vector<std::uint8_t> bytes = healthy;
         std::mt19937 random(11);
         for (size_t i = 100; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(random());
         return bytes;
       }},
      {"a database of another shape", [scratch](const auto&) { return OtherShapeDatabase(scratch); }},
  };
}

TEST_F(SaveFaultTest, AGarbledMainFileIsRestoredFromItsNewestBackup) {
  AddCharacters(2);
  DataManager::SetAchievementState(1, true);
  for (int id = 10000101; id <= 10000103; ++id) {
    DataManager::SetId(id);
    DataManager::SaveGameDataToAutoSavedGameData();
  }
  const std::vector<std::uint8_t> healthy = SaveFile::LoadRawBytes(kAuto).value;
  // More than 200 bytes, so that half of the file is still longer than the header and the
  // truncated case differs from the header-only one.
  ASSERT_GT(healthy.size(), 200u);
  const char* const files[] = {"AutoSavedGameData.bytes",  "AutoSavedGameData.bak1",    "AutoSavedGameData.bak2",
                               "AutoSavedGameData.bak3",   "CollectableItemData.bytes", "CollectableItemData.bak1",
                               "CollectableItemData.bak2", "CollectableItemData.bak3"};
  for (const char* name : files) ASSERT_TRUE(SaveFile::CopyFile(name, std::string("keep-") + name).Ok()) << name;
  // One of the two files is garbled at a time, while the other one and all backups stay whole.
  for (std::string_view target : {kAuto, kCollect}) {
    for (const GarbleCase& c : GarbleCases(Path("scratch.db"))) {
      SCOPED_TRACE(std::string(target) + ": " + c.name);
      // Undoes the previous case, including whatever its restore did to the backups.
      for (const char* name : files) ASSERT_TRUE(SaveFile::CopyFile(std::string("keep-") + name, name).Ok());
      ASSERT_TRUE(SaveFile::SaveRawBytes(c.garble(healthy), target).Ok());
      Restart();
      engine::LogCapture log;
      DataManager::InitPlayerData();
      DataManager::LoadGameDataFromAutoSavedGameData();
      EXPECT_TRUE(log.Contains("SaveFile Exit but Broken !!!!"));
      EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
      // The newest backup holds the last save itself, not the one before it, so the restore loses
      // nothing.
      EXPECT_EQ(DataManager::Id(), 10000103);
      EXPECT_TRUE(DataManager::GetAchievementState(1));
    }
  }
}

TEST_F(SaveFaultTest, GarbledOldFilesLeaveTheDefaults) {
  ::SettingValue speed;
  speed.num = 1;
  speed.key = "DEFAULT_GAME_SPEED";
  // Differs from the volume default 0.5, and the check below expects exactly this value, so it
  // shows that the speed came from the table.
  speed.floatValue = 2.0f;
  Table::SettingValue().Add(speed);
  CoreSystem::Setting::Instance().Init();
  for (const GarbleCase& c : GarbleCases(Path("scratch.db"))) {
    SCOPED_TRACE(c.name);
    // Also removes the flags that mark the old files as converted; with them set, the garbled
    // files would be ignored from the second case on.
    engine::Preferences::DeleteAll();
    // No healthy old file is needed: 4096 equal bytes are enough input for every garbler, and even
    // the case that keeps the first 100 bytes then has no valid header.
    const std::vector<std::uint8_t> bytes = c.garble(std::vector<std::uint8_t>(4096, 0x42));
    ASSERT_TRUE(SaveFile::SaveRawBytes(bytes, "Setting.bytes").Ok());
    ASSERT_TRUE(SaveFile::SaveRawBytes(bytes, "PlayerData.bytes").Ok());
    Restart();
    DataManager::InitLanguageSetting();
    DataManager::InitPlayerData();
    DataManager::OptionStore().Init();
    DataManager::PlayingOptionStore().Init();
    DataManager::LoadGameDataFromAutoSavedGameData();
    // The notice is for broken game saves. Unreadable old option files must not raise it, and the
    // game begins as new with the id 10000100.
    EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
    EXPECT_FALSE(Exists("PlayerData.bytes"));
    EXPECT_FLOAT_EQ(DataManager::BackgroundMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(DataManager::ChatAppearingSpeed(), 2.0f);
    EXPECT_EQ(DataManager::ClearCount(), 0);
    EXPECT_EQ(DataManager::Id(), 10000100);
    EXPECT_TRUE(DataManager::GetCharacterInfoAddList().empty());
  }
}

TEST_F(SaveFaultTest, GarbledFilesWithoutGoodBackupsEndInTheNotice) {
  for (const GarbleCase& c : GarbleCases(Path("scratch.db"))) {
    SCOPED_TRACE(c.name);
    // The case before left no usable game, so the main files are removed and this case saves new
    // ones.
    for (std::string_view file : {kAuto, kCollect}) SaveFile::DeleteFile(file);
    DataManager::SetAchievementState(1, true);
    DataManager::SetId(10000120);
    DataManager::SaveGameDataToAutoSavedGameData();  // one generation each
    const std::vector<std::uint8_t> healthy = SaveFile::LoadRawBytes(kCollect).value;
    // Both the main files and their newest backups are garbled, which leaves the start nothing to
    // restore from.
    for (const char* name :
         {"AutoSavedGameData.bytes", "AutoSavedGameData.bak1", "CollectableItemData.bytes", "CollectableItemData.bak1"})
      ASSERT_TRUE(SaveFile::SaveRawBytes(c.garble(healthy), name).Ok());
    Restart();
    DataManager::InitPlayerData();
    DataManager::LoadGameDataFromAutoSavedGameData();
    EXPECT_TRUE(DataManager::SaveDataBrokenAlarm());
    EXPECT_FALSE(Exists(std::string(kAuto)));
    EXPECT_FALSE(Exists(std::string(kCollect)));
    // The game falls back to its starting id instead of the saved 10000120, and the achievement is
    // gone with it.
    EXPECT_EQ(DataManager::Id(), 10000100);
    EXPECT_FALSE(DataManager::GetAchievementState(1));
    // The broken game file is no longer under its own name, but at least one copy of it must have
    // been kept.
    EXPECT_FALSE(vask::util::KeptCopiesOfSaveFile(kAuto, engine::SaveSettings::Default()).empty());
  }
}

}  // namespace
}  // namespace state_test
