// Parse throughput of chat-script and chat-text tables next to reading the same bytes into memory, the
// memory that 100,000 registered rows take, and the longest frame while the loader brings in a large
// chapter. Run: build/bench/bench_data_tables
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <map>
#include <new>
#include <filesystem>
#include <string>
#include <thread>
#include <unistd.h>

#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "data/TableLoad.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"

namespace {

std::atomic<size_t> g_allocated{0};
std::atomic<bool> g_counting{false};

}  // namespace

#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(size_t n) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocated.fetch_add(n, std::memory_order_relaxed);
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void* operator new(size_t n, std::align_val_t align) {
  if (g_counting.load(std::memory_order_relaxed)) g_allocated.fetch_add(n, std::memory_order_relaxed);
  const size_t a = std::max(static_cast<size_t>(align), sizeof(void*));
  if (void* p = std::aligned_alloc(a, (n + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

constexpr int kRows = 100000;

std::vector<uint8_t> ChatScriptBytes(int rows = kRows) {
  BinaryWriter w;
  for (int i = 0; i < rows; ++i) {
    ChatData row;
    row.num = 10000100 + i * 10;
    row.position = i % 3;
    row.type = i % 19;
    row.thumbnail = 1000 + i % 7;
    row.nameCode = 500 + i % 7;
    row.nextIndices = {static_cast<uint32_t>(row.num + 10)};
    if (i % 5 == 0) row.nextIndices.push_back(static_cast<uint32_t>(row.num + 20));
    row.command1 = 7;
    row.param1 = 10;
    row.value1 = "3,15";
    if (i % 50 == 0) {
      row.command2 = 5;
      row.param2 = 8;
      row.value2 = "bgm_theme_night";
    }
    row.delay = 1.2f;
    WriteFields(row, w);
  }
  return w.Take();
}

std::vector<uint8_t> ChatTextBytes(int rows = kRows) {
  BinaryWriter w;
  for (int i = 0; i < rows; ++i) {
    Chat1KOR row;
    row.num = 10000100 + i * 10;
    row.content = "ref " + std::to_string(i);
    row.kor = "오늘 밤에는 창밖에서 이상한 소리가 들렸어. 너도 들었니?";
    row.eng = "I heard a strange sound outside the window tonight. Did you hear it?";
    row.cns = "今晚我听到窗外有奇怪的声音。你也听到了吗？";
    WriteFields(row, w);
  }
  return w.Take();
}

const std::vector<uint8_t>& Script() {
  static const auto bytes = ChatScriptBytes();
  return bytes;
}
const std::vector<uint8_t>& Text() {
  static const auto bytes = ChatTextBytes();
  return bytes;
}

std::string WriteTemp(const std::vector<uint8_t>& bytes, const char* name) {
  std::string path = "/tmp/tl_bench_" + std::to_string(getpid()) + "_" + name + ".bytes";
  std::FILE* f = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return path;
}

// What the loader does before parsing: the whole file into a buffer.
void ReadIntoMemory(benchmark::State& state, const std::vector<uint8_t>& bytes, const char* name) {
  const std::string path = WriteTemp(bytes, name);
  for (auto _ : state) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> buffer(bytes.size());
    const size_t n = std::fread(buffer.data(), 1, buffer.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(buffer.data());
    if (n != bytes.size()) state.SkipWithError("short read");
  }
  std::remove(path.c_str());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}

template <class T, class Count>
void Parse(benchmark::State& state, const std::vector<uint8_t>& bytes, Count count) {
  engine::SetConsoleLogging(false);
  size_t allocated = 0;
  for (auto _ : state) {
    state.PauseTiming();
    Table::ResetForTests();
    g_allocated = 0;
    g_counting = true;
    state.ResumeTiming();
    BinaryReader reader(bytes);
    ParseRows<T>(reader);
    state.PauseTiming();
    g_counting = false;
    allocated = g_allocated;
    if (count() != static_cast<size_t>(kRows)) state.SkipWithError("rows missing");
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
  state.counters["bytes_per_100k_rows"] = static_cast<double>(allocated) * 100000.0 / kRows;
  state.counters["file_bytes_per_row"] = static_cast<double>(bytes.size()) / kRows;
}

// Cold: the allocator returns freed memory to the system, so every parse faults in fresh pages (a first
// start). Warm: freed memory is kept, as when a chapter change refills the registries it just emptied.
void SetWarmHeap(bool warm) {
  mallopt(M_TRIM_THRESHOLD, warm ? 1 << 30 : 128 * 1024);
  mallopt(M_MMAP_THRESHOLD, warm ? 1 << 30 : 128 * 1024);
}

// Every case runs with a cold heap (warm:0) and a warm one (warm:1), the read into memory included, so that
// each parse has its like to compare with.
void BM_ReadChatScript(benchmark::State& s) {
  SetWarmHeap(s.range(0) != 0);
  ReadIntoMemory(s, Script(), "script");
  SetWarmHeap(false);
}
// db:1 stores the rows as the game does, with the story database indexing music and pictures as they come.
void BM_ParseChatScript(benchmark::State& s) {
  SetWarmHeap(s.range(0) != 0);
  engine::SceneTestScope scene;
  DataBaseManager* db = nullptr;
  if (s.range(1) != 0) {
    db = engine::GameObject::Create("DataBase")->AddComponent<DataBaseManager>();
    db->Init();
  }
  Parse<ChatData1>(s, Script(), [db] {
    const bool indexed = db == nullptr || db->chatDataByChapterBgm.at(1).Entries().size() == kRows / 50;
    if (db != nullptr) db->chatDataByChapterBgm.clear();
    return indexed ? Table::ChatData().Count() : 0;
  });
  SetWarmHeap(false);
}
// The reader alone: every row read into one row object, nothing stored.
void BM_ParseChatScriptNotStored(benchmark::State& state) {
  const std::vector<uint8_t>& bytes = Script();
  size_t rows = 0;
  for (auto _ : state) {
    BinaryReader reader(bytes);
    ChatData1 row;
    for (rows = 0; row.Read(&reader); ++rows) benchmark::DoNotOptimize(row.num);
  }
  if (rows != static_cast<size_t>(kRows)) state.SkipWithError("rows missing");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
void BM_ReadChatText(benchmark::State& s) {
  SetWarmHeap(s.range(0) != 0);
  ReadIntoMemory(s, Text(), "text");
  SetWarmHeap(false);
}
void BM_ParseChatText(benchmark::State& s) {
  SetWarmHeap(s.range(0) != 0);
  Parse<Chat1KOR>(s, Text(), [] { return Table::ChatLanguage().Count(); });
  SetWarmHeap(false);
}
BENCHMARK(BM_ReadChatScript)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChatScript)->ArgNames({"warm", "db"})->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChatScriptNotStored)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadChatText)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseChatText)->ArgName("warm")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Entering a chapter of range(0) rows (script and text tables) as the game does: the story database asks the
// loader for both, and frames are stepped at 60 a second, paced on the wall clock as the frame loop paces
// them, until the batch completes. longest_frame_ms is the longest a frame took: the one that parses (or
// takes over) the rows stalls the game that long.
void BM_LongestFrameEnteringAChapter(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  constexpr double kFrame = 1.0 / 60.0;
  engine::SetConsoleLogging(false);
  const int rows = static_cast<int>(state.range(0));
  char pattern[] = "/tmp/tl_bench_chapterXXXXXX";
  const std::string folder = mkdtemp(pattern);
  for (const auto& [name, bytes] : {std::pair{"ChatData1", ChatScriptBytes(rows)}, std::pair{"Chat1KOR", ChatTextBytes(rows)}}) {
    std::FILE* f = std::fopen((folder + "/" + name + ".bytes").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  TableLoad::SetDataFolder(folder);
  double longest = 0, frames = 0;
  {
    engine::SceneTestScope scene;
    engine::GameObject* object = engine::GameObject::Create("DataBase");
    object->AddComponent<TableLoad>();
    auto* db = object->AddComponent<DataBaseManager>();
    db->Init();
    for (auto _ : state) {
      Table::ClearChatDataTables();
      bool done = false;
      db->ChapterDataLoad(1, 0, [&] { done = true; });
      frames = 0;
      while (!done) {
        const Clock::time_point start = Clock::now();
        engine::Runtime::Step(kFrame);
        const std::chrono::duration<double> spent = Clock::now() - start;
        longest = std::max(longest, spent.count());
        ++frames;
        if (spent.count() < kFrame) std::this_thread::sleep_for(std::chrono::duration<double>(kFrame - spent.count()));
      }
      if (Table::ChatData().Count() != static_cast<size_t>(rows) || Table::ChatLanguage().Count() != static_cast<size_t>(rows))
        state.SkipWithError("rows missing");
    }
    while (FileRead::InFlight() > 0) std::this_thread::yield();
  }
  Table::ResetForTests();
  TableLoad::SetDataFolder({});
  std::filesystem::remove_all(folder);
  state.counters["longest_frame_ms"] = longest * 1000.0;
  state.counters["frames_per_load"] = frames;
}
BENCHMARK(BM_LongestFrameEnteringAChapter)->Arg(58000)->Iterations(3)->Unit(benchmark::kMillisecond);

// Collects the throughputs so the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      auto it = run.counters.find("bytes_per_second");
      if (it != run.counters.end()) rates[run.benchmark_name()] = it->second.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // Each parse against the read into memory with the same heap.
  for (const char* table : {"ChatScript", "ChatText"}) {
    for (const auto& [name, parse] : reporter.rates) {
      const std::string prefix = std::string("BM_Parse") + table;
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const bool cold = name.find("warm:0") != std::string::npos;
      const auto found = reporter.rates.find(std::string("BM_Read") + table + (cold ? "/warm:0" : "/warm:1"));
      const double read = found != reporter.rates.end() ? found->second : 0.0;
      const bool notStored = name.find("NotStored") != std::string::npos;
      const bool db = name.find("db:1") != std::string::npos;
      if (read <= 0 || parse <= 0) continue;
      std::printf("%s (%s%s): parse %.0f MB/s, read into memory %.0f MB/s, parse/read %.2f\n", table,
                  notStored ? "rows not stored, warm heap" : cold ? "cold heap" : "warm heap",
                  db ? ", story database" : "", parse / 1e6, read / 1e6, parse / read);
    }
  }
  benchmark::Shutdown();
  return 0;
}
