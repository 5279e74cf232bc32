// A writer process killed at random moments must leave every file with its old or its new contents.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>

#include "KilledWriter.h"
#include "TempDir.h"
#include "engine/store/SaveFile.h"

using engine::SaveFile;
using engine::SaveSettings;

namespace {

constexpr const char* kFile = "AutoSavedGameData.bytes";

// One step of the writer: every key derived from the counter, in one batch.
bool WriteCounter(const SaveSettings& settings, int value) {
  SaveFile::Batch batch(kFile, settings);
  batch.SaveInt("counter", value)
      .SaveInt("mirror", -value)
      .SaveString("text", std::to_string(value))
      .SaveIntList("list", std::vector<std::int32_t>(static_cast<std::size_t>(value % 40), value));
  return batch.Commit().Ok();
}

// The child: commits counter values one batch at a time, from wherever the file stands, and tells the
// parent each value once its commit has returned. Now and then it copies the file and re-creates another.
[[noreturn]] void Writer(const SaveSettings& settings, int ackFd) {
  int value = SaveFile::LoadInt("counter", kFile, 0, settings).value;
  for (;;) {
    ++value;
    if (!WriteCounter(settings, value)) _exit(3);
    if (::write(ackFd, &value, sizeof value) != sizeof value) _exit(4);
    if (value % 5 == 0 && !SaveFile::CopyFile(kFile, "AutoSavedGameData.bak1", settings).Ok()) _exit(5);
    if (value % 9 == 0) {
      if (!SaveFile::DeleteFile("scratch.bytes", settings).Ok()) _exit(6);
      if (!SaveFile::SaveInt("counter", value, "scratch.bytes", settings).Ok()) _exit(7);
    }
  }
}

// The file holds one whole batch: every key agrees with the counter.
void ExpectConsistent(const std::string& file, const SaveSettings& settings, int& counter, const std::string& when) {
  auto c = SaveFile::LoadInt("counter", file, 0, settings);
  ASSERT_TRUE(c.Ok()) << when << ": " << file << ": " << c.status.message;
  counter = c.value;
  EXPECT_EQ(SaveFile::LoadInt("mirror", file, 0, settings).value, -c.value) << when << " " << file;
  EXPECT_EQ(SaveFile::LoadString("text", file, "", settings).value, std::to_string(c.value)) << when << " " << file;
  EXPECT_EQ(SaveFile::LoadIntList("list", file, {}, settings).value,
            std::vector<std::int32_t>(static_cast<std::size_t>(c.value % 40), c.value))
      << when << " " << file;
}

}  // namespace

TEST(SaveFileCrash, KilledWritersLeaveTheOldOrTheNewValue) {
  TempDir dir;
  SaveSettings settings;
  settings.folder = dir.path;
  ASSERT_TRUE(WriteCounter(settings, 0));

  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  SCOPED_TRACE("seed " + std::to_string(seed));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  int committed = 0;  // the last value the writer reported as committed
  int kills = 0;
  int maxCounter = 0;
  for (int round = 0; round < 120 && std::chrono::steady_clock::now() < deadline; ++round) {
    std::string when = "after kill " + std::to_string(round);
    auto run = RunAndKill([&settings](int fd) { Writer(settings, fd); }, rng, 12, 4000, committed);
    ASSERT_TRUE(run.killed) << when << ": the writer stopped by itself, status " << run.status;
    ++kills;

    int counter = -1;
    ExpectConsistent(kFile, settings, counter, when);
    // Everything reported committed survived; at most the one batch in flight landed beyond it.
    EXPECT_GE(counter, committed) << when;
    EXPECT_LE(counter, committed + 1) << when;
    committed = counter;
    maxCounter = std::max(maxCounter, counter);
    if (SaveFile::FileExists("AutoSavedGameData.bak1", settings)) {
      int copied = -1;
      ExpectConsistent("AutoSavedGameData.bak1", settings, copied, when);
      EXPECT_LE(copied, counter) << when;
    }
    if (SaveFile::FileExists("scratch.bytes", settings)) {
      // Created with its first value in one step: a file without the key would be a half-made one.
      auto scratch = SaveFile::LoadInt("counter", "scratch.bytes", -1, settings);
      EXPECT_TRUE(scratch.Ok()) << when << ": " << scratch.status.message;
    }
    if (HasFatalFailure() || HasFailure()) break;
  }
  if (!HasFailure()) {
    EXPECT_GE(kills, 100) << "the time budget ran out";
  }
  EXPECT_GT(maxCounter, 50) << "the writer barely wrote anything";
  SaveFile::CloseAll();
}
