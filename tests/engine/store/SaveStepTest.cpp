// Steps over several save files: both files change or neither, also when the writer is killed mid-step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "KilledWriter.h"
#include "TempDir.h"
#include "engine/store/SaveFile.h"

using engine::SaveFile;
using engine::SaveSettings;

namespace {

constexpr const char* kA = "AutoSavedGameData.bytes";
constexpr const char* kB = "CollectableItemData.bytes";

// gtest builds a new fixture for each test, so no test sees another's folder.
class SaveStepTest : public ::testing::Test {
 protected:
  void SetUp() override { settings_.folder = dir_.path; }
  // Runs before the members are destroyed, so the files are closed before dir_ deletes the folder.
  void TearDown() override { SaveFile::CloseAll(); }

  // The tests save only counters from 0 up, so -1 shows that the counter could not be loaded.
  int Counter(const char* file) { return SaveFile::LoadInt("counter", file, -1, settings_).value; }

  TempDir dir_;
  SaveSettings settings_;
};

// Puts the same value in both files in one step, so unequal counters afterwards mean a torn step.
// The list length follows value % 30: 29 gives 29 elements, 30 an empty list, 31 a single one, so
// the data for kB keeps changing size.
bool WriteBoth(const SaveSettings& settings, int value) {
  SaveFile::Together step(settings);
  step.Edit(kA).SaveInt("counter", value).SaveString("text", std::to_string(value));
  step.Edit(kB).SaveInt("counter", value).SaveIntList("list", std::vector<std::int32_t>(value % 30, value));
  return step.Commit().Ok();
}

}  // namespace

TEST_F(SaveStepTest, EditsOfBothFilesLandTogetherOnTopOfTheirContents) {
  // Saved outside the step, to show that Edit keeps keys the step does not touch.
  ASSERT_TRUE(SaveFile::SaveInt("kept", 7, kA, settings_).Ok());
  ASSERT_TRUE(WriteBoth(settings_, 3));
  EXPECT_EQ(Counter(kA), 3);
  EXPECT_EQ(Counter(kB), 3);  // created by the step
  EXPECT_EQ(SaveFile::LoadInt("kept", kA, 0, settings_).value, 7);
  // A finished step must leave neither staged copies nor its marker behind.
  for (const auto& entry : std::filesystem::directory_iterator(dir_.path)) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(name.find(".staged"), std::string::npos) << name;
    EXPECT_NE(name, "SaveStep.pending");
  }
}

TEST_F(SaveStepTest, ForeignBytesThatAreNoSaveFileChangeNothing) {
  ASSERT_TRUE(WriteBoth(settings_, 1));
  ASSERT_TRUE(SaveFile::SaveInt("counter", 9, "good.bytes", settings_).Ok());
  auto good = SaveFile::LoadRawBytes("good.bytes", settings_);
  ASSERT_TRUE(good.Ok());
  SaveFile::Together step(settings_);
  // The valid replacement comes first, so kA still at 1 afterwards shows that the bad bytes for kB
  // stopped the whole step.
  step.Replace(kA, good.value).Replace(kB, {'n', 'o', 'p', 'e'});
  auto status = step.Commit();
  EXPECT_FALSE(status.Ok());
  EXPECT_NE(status.message.find(kB), std::string::npos) << status.message;
  EXPECT_EQ(Counter(kA), 1);
  EXPECT_EQ(Counter(kB), 1);

  SaveFile::Together again(settings_);
  again.Replace(kA, good.value).Replace(kB, good.value);
  ASSERT_TRUE(again.Commit().Ok());
  EXPECT_EQ(Counter(kA), 9);
  EXPECT_EQ(Counter(kB), 9);
}

TEST_F(SaveStepTest, RecoveryFinishesAMarkedStepAndDropsAnUnmarkedOne) {
  ASSERT_TRUE(WriteBoth(settings_, 1));
  // As a crash after the marker and one rename leaves it: A new, B still staged.
  ASSERT_TRUE(SaveFile::SaveInt("counter", 2, "CollectableItemData.bytes.staged", settings_).Ok());
  ASSERT_TRUE(SaveFile::SaveInt("counter", 2, kA, settings_).Ok());
  SaveFile::CloseAll();
  // The marker holds one file name and a newline; kA is not listed because its new contents are
  // already in place.
  WriteBytes(dir_ / "SaveStep.pending", {'C', 'o', 'l', 'l', 'e', 'c', 't', 'a', 'b', 'l', 'e', 'I', 't', 'e', 'm',
                                          'D', 'a', 't', 'a', '.', 'b', 'y', 't', 'e', 's', '\n'});
  ASSERT_TRUE(SaveFile::RecoverInterruptedStep(settings_).Ok());
  EXPECT_EQ(Counter(kB), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "SaveStep.pending"));

  // Staged without a marker: the step never counted, the files keep their contents.
  ASSERT_TRUE(SaveFile::SaveInt("counter", 5, "AutoSavedGameData.bytes.staged", settings_).Ok());
  ASSERT_TRUE(SaveFile::RecoverInterruptedStep(settings_).Ok());
  // Still 2 from the first half of the test; the staged 5 was dropped.
  EXPECT_EQ(Counter(kA), 2);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "AutoSavedGameData.bytes.staged"));
}

TEST_F(SaveStepTest, AMarkerNamingAFileOutsideTheFolderIsRefused) {
  ASSERT_TRUE(WriteBoth(settings_, 1));
  // The name ../x would lead out of the save folder, so recovery must fail and leave kA as it was.
  WriteBytes(dir_ / "SaveStep.pending", {'.', '.', '/', 'x', '\n'});
  EXPECT_FALSE(SaveFile::RecoverInterruptedStep(settings_).Ok());
  EXPECT_EQ(Counter(kA), 1);
}

TEST_F(SaveStepTest, KilledWritersLeaveBothFilesAtOneStep) {
  ASSERT_TRUE(WriteBoth(settings_, 0));
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  // Prints the random seed with any failure, so the run's random choices can be repeated.
  SCOPED_TRACE("seed " + std::to_string(seed));
  int committed = 0;
  for (int round = 0; round < 40; ++round) {
    auto run = RunAndKill(
        [this](int fd) {
          // Resumes from the counter on disk, so values keep rising across rounds.
          int value = SaveFile::LoadInt("counter", kA, 0, settings_).value;
          for (;;) {
            ++value;
            if (!WriteBoth(settings_, value)) _exit(3);
            // Reported only after the commit, so a reported value must survive the kill. The exit
            // codes 3 and 4 tell a failed commit from a failed report.
            if (::write(fd, &value, sizeof value) != sizeof value) _exit(4);
          }
        },
        rng, 6, 3000, committed);
    ASSERT_TRUE(run.killed) << "round " << round << ": writer status " << run.status;

    ASSERT_TRUE(SaveFile::RecoverInterruptedStep(settings_).Ok()) << "round " << round;
    const int a = Counter(kA), b = Counter(kB);
    ASSERT_EQ(a, b) << "round " << round;
    EXPECT_GE(a, committed) << "round " << round;
    // The kill can fall between a commit and its report: with 7 reported, the disk may hold 7 or
    // 8, but not 9.
    EXPECT_LE(a, committed + 1) << "round " << round;
    EXPECT_EQ(SaveFile::LoadString("text", kA, "", settings_).value, std::to_string(a));
    committed = a;
  }
  // Each step adds one from 0, so this demands over 20 commits in 40 rounds; otherwise the checks
  // above would pass with hardly any writing.
  EXPECT_GT(committed, 20) << "the writer barely wrote anything";
}
