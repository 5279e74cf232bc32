// Build and lint of a generated story of 16 chapters x 20,000 rows: seconds per run and source MB/s.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "story/Commands.h"
#include "story/Lint.h"
#include "story/Sources.h"

namespace fs = std::filesystem;

namespace {

// Sixteen chapters of 20,000 rows give the 320,000 that both benchmarks report as `rows`.
constexpr int kChapters = 16;
constexpr int kRows = 20000;

// Writes the source tables into a fresh temporary directory and removes it when destroyed. `bytes`
// sums only the text written here, not what a build puts under `data`, so the MB/s figures are
// about source text.
struct GeneratedStory {
  fs::path root;
  size_t bytes = 0;

  GeneratedStory() {
    std::string pattern = (fs::temp_directory_path() / "story-bench-XXXXXX").string();
    root = mkdtemp(pattern.data());
    // Interface texts 0 to 299 cover every id the game shows by itself; text 1 doubles as the speaker's name.
    std::string language = "num\tcontent\tkor\teng\tcns\n";
    for (int id = 0; id < 300; ++id) language += std::to_string(id) + "\tui\t미나\tMina\t米娜\n";
    Write("tables/LanguageKOR.tsv", language);
    Write("tables/SourceList.tsv", "Num\tImage\n1\tThumbnail/face\n");
    Write("tables/Character.tsv", "num\ttype\tnameCode\n0\t0\t1\n1\t1\t1\n");
    for (int c = 1; c <= kChapters; ++c) {
      std::string text =
          "num\tposition\ttype\tthumbnail\tnameCode\tnextIndices\tcommand1\tparam1\tvalue1\tcommand2\tparam2\tvalue2\t"
          "delay\tkor\teng\tcns\n";
      // Ids step by 10: chapter 1 runs from 10000100 to 10200090. Chapters start 10,000,000 apart,
      // so their ranges do not meet, and the last id of chapter 16, 160200090, still fits an int.
      const int first = c * 10000000 + 100;
      for (int i = 0; i < kRows; ++i) {
        const int id = first + i * 10;
        const int next = i + 1 < kRows ? id + 10 : 0;
        // In 50 rows there are 45 of dialogue, four blank ones and a choice at the end. Row 19999
        // would be a choice too, but i + 2 passes kRows, so it becomes a blank row whose next ids
        // are both 0.
        if (i % 50 == 49 && i + 2 < kRows) {
          // A three-option choice whose options rejoin the chain.
          text += std::to_string(id) + "\tRight\tSelect3\t0\t0\t" + std::to_string(next) + "," + std::to_string(next) + "," +
                  std::to_string(next) + "\tNone\tNone\tFREE,ONE,BASIC\tNone\tNone\t\t0.5\t가/나/다\tA/B/C\t甲/乙/丙\n";
        } else if (i % 10 == 9) {
          text += std::to_string(id) + "\tCenter\tBlank\t0\t0\t" + std::to_string(next) + "," + std::to_string(next) +
                  "\tBiggerOrEqual\tCharacter\t1,50\tAdd\tCharacter\t1,5\t0\t\t\t\n";
        } else {
          text += std::to_string(id) + "\tLeft\tNormalDialog\t1\t1\t" + std::to_string(next) +
                  "\tNone\tNone\t\tNone\tNone\t\t1.2\t오늘 밤엔 옥상 불빛이 이상하게 깜박였어.;봤어?\t"
                  "The rooftop light blinked oddly tonight.;Did you see it?\t今晚屋顶的灯闪得很奇怪。;你看到了吗？\n";
        }
      }
      Write("chapters/chapter" + std::to_string(c) + ".tsv", text);
    }
  }
  ~GeneratedStory() { fs::remove_all(root); }

  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((root / rel).parent_path());
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // benchmark reads it.
    std::ofstream(root / rel, std::ios::binary) << text;
    bytes += text.size();
  }
};

GeneratedStory& Story() {
  // Made on the first call, which comes before the timed loop, so generating is not measured. Both
  // benchmarks share it.
  static GeneratedStory story;
  return story;
}

void BM_BuildStory(benchmark::State& state) {
  auto& s = Story();
  const std::string out = (s.root / "data").string();
  for (auto _ : state) {
    if (story::Build(s.root.string(), out, true) != 0) state.SkipWithError("build failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
  state.counters["rows"] = kChapters * kRows;
  state.counters["source_MB"] = static_cast<double>(s.bytes) / 1e6;
}

void BM_LintStory(benchmark::State& state) {
  auto& s = Story();
  for (auto _ : state) {
    // Loading sits inside the loop, so the time covers reading the sources as well as linting
    // them.
    auto loaded = story::LoadSources(s.root.string());
    auto findings = story::Lint(loaded, nullptr);
    benchmark::DoNotOptimize(findings);
    // The generated rows must give no findings; the first one becomes the error text.
    if (!findings.empty()) state.SkipWithError(findings.front().Text().c_str());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * s.bytes));
  state.counters["rows"] = kChapters * kRows;
  state.counters["source_MB"] = static_cast<double>(s.bytes) / 1e6;
}

BENCHMARK(BM_BuildStory)->Unit(benchmark::kSecond)->Iterations(3);
BENCHMARK(BM_LintStory)->Unit(benchmark::kSecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
