// One durable keyed write and one keyed read of the save library, against the floor of a bare write+fsync of
// the same number of bytes in the same folder. Prints each durable write's ratio to its floor at the end.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <map>
#include <string>

#include "engine/store/SaveFile.h"

namespace {

std::string g_folder;
std::map<std::string, std::pair<double, double>> g_ratios;  // keyed write, floor

engine::SaveSettings Settings() {
  engine::SaveSettings s;
  s.folder = g_folder;
  return s;
}

std::vector<engine::SaveRecord> ChatRows(int count) {
  std::vector<engine::SaveRecord> rows;
  for (int i = 0; i < count; ++i)
    rows.push_back(engine::SaveRecord{{"id", 10000100 + i}, {"height", 120.0f + i}, {"isNameCell", i % 3 == 0}});
  return rows;
}

// The bytes a list of `count` chat rows takes as a stored value (count, then per field name, tag and value).
std::size_t ChatRowsBytes(int count) { return 4 + static_cast<std::size_t>(count) * (4 + (4 + 2 + 1 + 4) + (4 + 6 + 1 + 4) + (4 + 10 + 1 + 1)); }

using Clock = std::chrono::steady_clock;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<long>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// Each iteration does the bare write+fsync and then the durable keyed write, so both see the same disk load
// (the machine is shared); the medians of the two and their ratio are reported as counters.
void PairedWrites(benchmark::State& state, const char* name, std::size_t bytes, const std::function<bool(int)>& write) {
  std::string path = g_folder + "/floor.bin";
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<char> data(bytes, 'x');
  std::vector<double> floors, writes;
  int value = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (::pwrite(fd, data.data(), data.size(), 0) != static_cast<ssize_t>(data.size()) || ::fsync(fd) != 0) {
      state.SkipWithError("bare write failed");
      break;
    }
    auto t1 = Clock::now();
    if (!write(++value)) {
      state.SkipWithError("keyed write failed");
      break;
    }
    auto t2 = Clock::now();
    floors.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    writes.push_back(std::chrono::duration<double, std::micro>(t2 - t1).count());
  }
  ::close(fd);
  double floor = Median(floors), keyed = Median(writes);
  state.counters["floor_us"] = floor;
  state.counters["write_us"] = keyed;
  state.counters["ratio"] = floor > 0 ? keyed / floor : 0;
  g_ratios[name] = {keyed, floor};
}

void BM_DurableWrite_Int(benchmark::State& state) {
  auto settings = Settings();
  PairedWrites(state, "int", 4, [&](int v) { return engine::SaveFile::SaveInt("ChatID", v, "bench.bytes", settings).Ok(); });
}

void BM_DurableWrite_ChatRows(benchmark::State& state) {
  auto settings = Settings();
  auto rows = ChatRows(50);
  PairedWrites(state, "50 chat rows", ChatRowsBytes(50), [&](int v) {
    rows[0].Set("id", v);
    return engine::SaveFile::SaveRecordList("ChatDataList", rows, "bench.bytes", settings).Ok();
  });
}

void BM_Read_Int(benchmark::State& state) {
  auto settings = Settings();
  engine::SaveFile::SaveInt("ChatID", 10000100, "bench.bytes", settings);
  for (auto _ : state) benchmark::DoNotOptimize(engine::SaveFile::LoadInt("ChatID", "bench.bytes", 0, settings).value);
}

void BM_Read_ChatRows(benchmark::State& state) {
  auto settings = Settings();
  engine::SaveFile::SaveRecordList("ChatDataList", ChatRows(50), "bench.bytes", settings);
  for (auto _ : state)
    benchmark::DoNotOptimize(engine::SaveFile::LoadRecordList("ChatDataList", "bench.bytes", {}, settings).value);
}

BENCHMARK(BM_DurableWrite_Int)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_DurableWrite_ChatRows)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_Read_Int)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read_ChatRows)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  std::string pattern = std::string(TL_BUILD_DIR) + "/bench-store-XXXXXX";
  g_folder = ::mkdtemp(pattern.data());
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  engine::SaveFile::CloseAll();
  std::printf("\n");
  for (const auto& [name, times] : g_ratios)
    std::printf("%-28s durable write %8.1f us, bare write+fsync %8.1f us (medians), ratio %.2f (target <= 1.5)\n",
                name.c_str(), times.first, times.second, times.first / times.second);
  std::filesystem::remove_all(g_folder);
  benchmark::Shutdown();
  return 0;
}
