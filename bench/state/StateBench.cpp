// Cost of the durable writes of the game state, each set against a bare write+fsync of the same number of
// bytes on the same disk, measured in the same iterations (counters "bare_us" and "ratio").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "BareWriter.h"
#include "data/Table.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using vask::util::DataManager;

class Folder {
 public:
  Folder() {
    path_ = testsupport::UseFreshSaveFolder("tl-state-bench");
    if (path_.empty()) std::abort();
    DataManager::ResetForTests();
    DataManager::InitDefualtES3Setting();
  }
  ~Folder() {
    engine::SaveFile::CloseAll();
    DataManager::ResetForTests();
    engine::Preferences::ResetForTests();
    std::error_code error;
    std::filesystem::remove_all(path_, error);
  }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

using bench_support::BareWriter;

void Report(benchmark::State& state, double measured, double bare, size_t bytes) {
  const double n = static_cast<double>(state.iterations());
  state.counters["bytes"] = static_cast<double>(bytes);
  state.counters["bare_us"] = bare / n * 1e6;
  state.counters["ratio"] = bare > 0 ? measured / bare : 0;
}

// One event flag: a key and its int, durable when the call returns.
void BM_EventFlagWrite(benchmark::State& state) {
  Folder folder;
  DataManager::SetEventContains(1);  // the file exists beforehand, as in play
  const size_t bytes = std::string("EventsData_1000000").size() + sizeof(std::int32_t);
  BareWriter bare(folder.Path(), bytes);
  double measured = 0, bareTotal = 0;
  int id = 1000000;
  for (auto _ : state) {
    const auto start = Clock::now();
    DataManager::SetEventContains(++id);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    measured += seconds;
    bareTotal += bare.Seconds();
  }
  Report(state, measured, bareTotal, bytes);
}
BENCHMARK(BM_EventFlagWrite)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The whole save procedure of a focus loss: position, characters and a transcript of `range(0)` rows in one
// step, then both main files copied into the rotated backups.
void BM_SaveProcedure(benchmark::State& state) {
  Folder folder;
  Table::ResetForTests();
  for (int i = 1; i <= 20; ++i) {
    ::Character row;
    row.num = i;
    Table::Character().Add(std::move(row));
  }
  for (int i = 0; i < 60; ++i) DataManager::SetEventContains(i);
  for (int i = 0; i < 40; ++i) DataManager::SetAchievementState(i, true);
  std::vector<vask::data::SavedChatData> rows;
  for (int i = 0; i < state.range(0); ++i) rows.emplace_back(10000100 + i, i % 3 == 0);
  DataManager::SetId(10000100 + static_cast<int>(rows.size()));
  DataManager::TryToSaveUserGameData(&rows);
  // What one run writes: the main file's new image and a copy of each main file.
  const size_t bytes = engine::SaveFile::LoadRawBytes(DataManager::AutoSavedGameDataFilePath).value.size() * 2 +
                       engine::SaveFile::LoadRawBytes(DataManager::CollectibleItemDataFilePath).value.size();
  BareWriter bare(folder.Path(), bytes);
  double measured = 0, bareTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    DataManager::TryToSaveUserGameData(&rows);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    measured += seconds;
    bareTotal += bare.Seconds();
  }
  Report(state, measured, bareTotal, bytes);
  Table::ResetForTests();
}
BENCHMARK(BM_SaveProcedure)->Arg(50)->Arg(400)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The backup rotation alone (both files), the part of a save that follows the one-step write.
void BM_BackupRotation(benchmark::State& state) {
  Folder folder;
  for (int i = 0; i < 60; ++i) DataManager::SetEventContains(i);
  for (int i = 0; i < 40; ++i) DataManager::SetAchievementState(i, true);
  DataManager::SaveGameDataToAutoSavedGameData();
  const size_t bytes = engine::SaveFile::LoadRawBytes(DataManager::AutoSavedGameDataFilePath).value.size() +
                       engine::SaveFile::LoadRawBytes(DataManager::CollectibleItemDataFilePath).value.size();
  BareWriter bare(folder.Path(), bytes);
  double measured = 0, bareTotal = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    DataManager::Backup();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    measured += seconds;
    bareTotal += bare.Seconds();
  }
  Report(state, measured, bareTotal, bytes);
}
BENCHMARK(BM_BackupRotation)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
