// `story coverage` on the sample story: whole playthroughs per second on one core (target: 1,000), each from
// chapter 1's first row to an ending, replies picked at random, on the game's chat interpreter.
#include <benchmark/benchmark.h>

#include "engine/base/Log.h"
#include "story/Coverage.h"
#include "story/Sources.h"

namespace {

void BM_SampleStoryPlaythrough(benchmark::State& state) {
  engine::SetConsoleLogging(false);  // as the story tool runs
  const story::Story sample = story::LoadSources(TL_SOURCE_DIR "/content/story");
  story::CoveragePlayer player(sample);
  uint32_t seed = 1;
  int64_t rows = 0, endings = 0;
  for (auto _ : state) {
    const story::PlaythroughEnd end = player.Play(seed++);
    rows += end.rows;
    endings += end.kind == story::PlaythroughEnd::Kind::Ending ? 1 : 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["playthroughs/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["rows/playthrough"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
  // A playthrough that stops short of an ending would measure something else.
  if (endings != state.iterations()) state.SkipWithError("a playthrough ended without an ending");
}
BENCHMARK(BM_SampleStoryPlaythrough);

// The whole command's work for 1,000 seeds: the report included, the story's loading not.
void BM_CoverageReportOf1000Seeds(benchmark::State& state) {
  engine::SetConsoleLogging(false);
  const story::Story sample = story::LoadSources(TL_SOURCE_DIR "/content/story");
  story::CoverageOptions options;
  options.seeds = 1000;
  for (auto _ : state) benchmark::DoNotOptimize(story::RunCoverage(sample, options));
  state.SetItemsProcessed(state.iterations() * options.seeds);
}
BENCHMARK(BM_CoverageReportOf1000Seeds)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
