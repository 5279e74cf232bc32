// A save during play at any transcript length: one more displayed row, the position, and the rotation of both
// main files' backups, as a focus loss does it. Set against its floor, a bare write+fsync of the bytes that
// changed (the new entry and the two ids that moved), measured in the same iterations; the progress step
// alone and the rotation alone are reported beside it ("step_us", "rotation_us").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BareWriter.h"
#include "data/Table.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using vask::data::SavedChatData;
using vask::util::DataManager;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

using bench_support::BareWriter;

struct Line {
  double save = 0, floor = 0, step = 0, rotation = 0, kilobytes = 0;
};
std::map<long, Line> g_lines;

// A game well into play: 20 characters, 60 flags, 40 achievements, a transcript of `entries` rows, and the
// backups already three deep.
void BM_SaveDuringPlay(benchmark::State& state) {
  const std::string folder = testsupport::UseFreshSaveFolder("tl-save-bench");
  if (folder.empty()) std::abort();
  DataManager::ResetForTests();
  DataManager::InitDefualtES3Setting();
  Table::ResetForTests();
  for (int i = 1; i <= 20; ++i) {
    ::Character row;
    row.num = i;
    Table::Character().Add(std::move(row));
  }
  for (int i = 0; i < 60; ++i) DataManager::SetEventContains(i);
  for (int i = 0; i < 40; ++i) DataManager::SetAchievementState(i, true);
  std::vector<SavedChatData> rows;
  const auto entries = static_cast<int>(state.range(0));
  for (int i = 0; i < entries; ++i) rows.emplace_back(10000100 + i % 9000000, i % 3 == 0);
  int id = 10000100;
  for (int i = 0; i < 4; ++i) {
    DataManager::SetId(++id);
    DataManager::TryToSaveUserGameData(&rows);
  }
  // What a save changes: one encoded entry (id, height, isNameCell with their names) and "ChatID" and
  // "TimeLineChatID".
  const std::size_t changed = (4 + (4 + 2 + 1 + 4) + (4 + 6 + 1 + 4) + (4 + 10 + 1 + 1)) + 2 * 4;
  BareWriter bare(folder, changed);
  double save = 0, floor = 0, step = 0, rotation = 0;
  for (auto _ : state) {
    rows.emplace_back(++id, false);
    rows.back().height = 96.0f;
    DataManager::SetId(id + 1);
    const auto start = Clock::now();
    DataManager::TryToSaveUserGameData(&rows);
    const double seconds = Seconds(start);
    state.SetIterationTime(seconds);
    save += seconds;
    floor += bare.Seconds();
    // The two halves once more, apart (not part of the iteration's time).
    rows.emplace_back(++id, true);
    DataManager::SetId(id + 1);
    const auto stepStart = Clock::now();
    DataManager::SaveProgress(&rows);
    step += Seconds(stepStart);
    const auto rotationStart = Clock::now();
    DataManager::Backup();
    rotation += Seconds(rotationStart);
  }
  const double n = static_cast<double>(state.iterations());
  Line line{save / n * 1e6, floor / n * 1e6, step / n * 1e6, rotation / n * 1e6,
            static_cast<double>(std::filesystem::file_size(folder + "/" +
                                                           std::string(DataManager::AutoSavedGameDataFilePath))) /
                1024.0};
  state.counters["floor_us"] = line.floor;
  state.counters["ratio"] = line.floor > 0 ? line.save / line.floor : 0;
  state.counters["step_us"] = line.step;
  state.counters["rotation_us"] = line.rotation;
  state.counters["file_kb"] = line.kilobytes;
  g_lines[state.range(0)] = line;
  engine::SaveFile::CloseAll();
  DataManager::ResetForTests();
  Table::ResetForTests();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_SaveDuringPlay)->Arg(100)->Arg(10000)->Arg(100000)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-10s %10s %10s %7s %10s %12s %9s  (target: ratio <= 3 at every length)\n", "entries", "save_us",
              "floor_us", "ratio", "step_us", "rotation_us", "file_kb");
  for (const auto& [entries, l] : g_lines)
    std::printf("%-10ld %10.0f %10.0f %7.2f %10.0f %12.0f %9.0f\n", entries, l.save, l.floor,
                l.floor > 0 ? l.save / l.floor : 0, l.step, l.rotation, l.kilobytes);
  benchmark::Shutdown();
  return 0;
}
