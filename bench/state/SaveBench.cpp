// A save during play at any transcript length: one more displayed row, the position, and the rotation of both
// main files' backups, as a focus loss does it. Set against its floor, a bare write+fsync of the bytes that
// changed (the new entry and the two ids that moved), measured in the same iterations; the progress step
// alone (a step that waits for its own flush) and the rotation alone are reported beside it ("step_us", "rotation_us").
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "BareWriter.h"
#include "chat/ChatTranscript.h"
#include "data/Table.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"

namespace {

using Clock = std::chrono::steady_clock;
using vask::data::SavedChatData;
using vask::util::DataManager;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// This thread's CPU time: what the save costs apart from its waits for the disk (and the machine's load).
double ThreadCpuSeconds() {
  timespec now{};
  ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using bench_support::BareWriter;

struct Line {
  double save = 0, floor = 0, ratio = 0, cpu = 0, step = 0, rotation = 0, kilobytes = 0;
};
std::map<std::pair<long, long>, Line> g_lines;

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// A game well into play: 20 characters, 60 flags, 40 achievements, a transcript of `entries` rows, and the
// backups already three deep. With the second argument 1 every save also unlocks an achievement, so the
// collection file changes too and both files rotate (0: it does not, as in most saves of play).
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
  // The rows as the chat keeps and hands them over: each save compares only what changed since the last.
  vask::chat::ChatTranscript rows;
  DataManager::SetDisplayedRowsProvider(
      [&rows]() -> const std::vector<SavedChatData>* { return &std::as_const(rows).Entries(); },
      {[&rows] { return rows.UnchangedBefore(); }, [&rows] { rows.Settled(); }});
  const auto entries = static_cast<int>(state.range(0));
  for (int i = 0; i < entries; ++i) rows.push_back(SavedChatData(10000100 + i % 9000000, i % 3 == 0));
  int id = 10000100;
  for (int i = 0; i < 4; ++i) {
    DataManager::SetId(++id);
    DataManager::TryToSaveUserGameData();
  }
  // What a save changes: one encoded entry (id, height, isNameCell with their names) and "ChatID" and
  // "TimeLineChatID".
  const std::size_t changed = (4 + (4 + 2 + 1 + 4) + (4 + 6 + 1 + 4) + (4 + 10 + 1 + 1)) + 2 * 4;
  BareWriter bare(folder, changed);
  const bool collections = state.range(1) != 0;
  int achievement = 100;
  // Medians of each iteration's save, floor and their ratio: the two are timed back to back, so the ratio
  // holds while the load of the machine changes.
  std::vector<double> saves, floors, ratios, cpus;
  double step = 0, rotation = 0;
  for (auto _ : state) {
    rows.push_back(SavedChatData(++id, false));
    rows.back().height = 96.0f;
    DataManager::SetId(id + 1);
    if (collections) DataManager::SetAchievementState(++achievement, true);
    const double cpuStart = ThreadCpuSeconds();
    const auto start = Clock::now();
    DataManager::TryToSaveUserGameData();
    const double seconds = Seconds(start);
    cpus.push_back(ThreadCpuSeconds() - cpuStart);
    state.SetIterationTime(seconds);
    const double floorSeconds = bare.Seconds();
    saves.push_back(seconds);
    floors.push_back(floorSeconds);
    ratios.push_back(seconds / floorSeconds);
    // The two halves once more, apart (not part of the iteration's time).
    rows.push_back(SavedChatData(++id, true));
    DataManager::SetId(id + 1);
    const auto stepStart = Clock::now();
    DataManager::SaveProgress(&std::as_const(rows).Entries());
    step += Seconds(stepStart);
    const auto rotationStart = Clock::now();
    DataManager::Backup();
    rotation += Seconds(rotationStart);
  }
  const double n = static_cast<double>(state.iterations());
  Line line{Median(saves) * 1e6, Median(floors) * 1e6, Median(ratios), Median(cpus) * 1e6, step / n * 1e6,
            rotation / n * 1e6,
            static_cast<double>(std::filesystem::file_size(folder + "/" +
                                                           std::string(DataManager::AutoSavedGameDataFilePath))) /
                1024.0};
  state.counters["save_median_us"] = line.save;
  state.counters["floor_us"] = line.floor;
  state.counters["ratio"] = line.ratio;
  state.counters["save_cpu_us"] = line.cpu;
  state.counters["step_us"] = line.step;
  state.counters["rotation_us"] = line.rotation;
  state.counters["file_kb"] = line.kilobytes;
  g_lines[{state.range(1), state.range(0)}] = line;
  engine::SaveFile::CloseAll();
  DataManager::ResetForTests();
  Table::ResetForTests();
  std::error_code error;
  std::filesystem::remove_all(folder, error);
}
BENCHMARK(BM_SaveDuringPlay)
    ->ArgsProduct({{100, 10000, 100000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond)
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("\n%-12s %-10s %10s %10s %7s %8s %10s %12s %9s  (medians; target: ratio <= 3 at every length)\n",
              "collections", "entries", "save_us", "floor_us", "ratio", "cpu_us", "step_us", "rotation_us", "file_kb");
  for (const auto& [key, l] : g_lines)
    std::printf("%-12s %-10ld %10.0f %10.0f %7.2f %8.0f %10.0f %12.0f %9.0f\n", key.first ? "changed" : "unchanged",
                key.second, l.save, l.floor, l.ratio, l.cpu, l.step, l.rotation, l.kilobytes);
  benchmark::Shutdown();
  return 0;
}
