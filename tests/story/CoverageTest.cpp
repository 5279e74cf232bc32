// story coverage on a small story with an outcome no playthrough can reach: what is reached and never
// reached per chapter, the seeds that reach each outcome (each seed's playthrough on its own reaches just
// those), the exit status, and the JSON for CI.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "StoryFixture.h"
#include "story/Coverage.h"
#include "story/Sources.h"
#include "support/GameRun.h"

namespace story_test {
namespace {

using story::Coverage;
using story::CoverageOptions;

// Stay raises Mina's stat by 10 and goes on to a test of stat >= 50 that cannot hold: its ending 8003 is out
// of reach. Go dies (8002) and play comes back to the start; Stay ends the playthrough at ending 8001.
constexpr const char* kChapter =
    "num\tposition\ttype\tthumbnail\tnameCode\tnextIndices\tcommand1\tparam1\tvalue1\tdelay\tkor\teng\tcns\n"
    "10000100\tLeft\tNormalDialog\t1\t1\t10000110\tNone\tNone\t\t1\t안녕\tHi\t你好\n"
    "10000110\tRight\tSelect\t0\t0\t10000120,0,10000130\tNone\tNone\tFREE,FREE\t0.5\t남기/가기\tStay/Go\t留/走\n"
    "10000120\tLeft\tNormalDialog\t1\t1\t10000140\tAdd\tCharacter\t1,10\t1\t좋아\tGood\t好\n"
    "10000130\tCenter\tBlank\t0\t0\t0\tShow\tDeath\t8002\t0\t\t\t\n"
    "10000140\tCenter\tBlank\t0\t0\t10000160,10000150\tBiggerOrEqual\tCharacter\t1,50\t0\t\t\t\n"
    "10000150\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8001\t0\t\t\t\n"
    "10000160\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8003\t0\t\t\t\n";

Files Fixture() {
  Files files = ValidSources();
  files["chapters/chapter1.tsv"] = kChapter;
  files["tables/End.tsv"] =
      "num\tsubtitleCode\timageCode\tresetID\tbgm\n"
      "8001\t3\t2\t10000100\tbgm_a\n8002\t3\t2\t10000100\tbgm_a\n8003\t3\t2\t10000100\tbgm_a\n";
  return files;
}

Coverage Play(const TempDir& dir, int seeds, uint32_t first = 1) {
  CoverageOptions options;
  options.seeds = seeds;
  options.firstSeed = first;
  return story::RunCoverage(story::LoadSources(dir.Path().string()), options);
}

bool EndsWith(const std::string& text, const std::string& tail) {
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(StoryCoverage, ReportsWhatThePlaythroughsReachAndWhatTheyNeverReach) {
  TempDir dir;
  WriteFiles(dir.Path(), Fixture());
  const Coverage c = Play(dir, 20);
  EXPECT_EQ(c.playthroughs, 20);
  EXPECT_EQ(c.endings, 20) << "a death plays on; every playthrough ends at ending 8001";
  EXPECT_TRUE(c.stops.empty());
  ASSERT_EQ(c.chapters.size(), 1u);
  const story::ChapterCoverage& ch = c.chapters[0];
  EXPECT_EQ(ch.chapter, 1);
  EXPECT_EQ(ch.rows, 7);
  EXPECT_EQ(ch.rowsReached, 6);
  ASSERT_EQ(ch.rowsNever.size(), 1u);
  EXPECT_EQ(ch.rowsNever[0].id, 10000160);
  EXPECT_TRUE(EndsWith(ch.rowsNever[0].where.file, "chapters/chapter1.tsv")) << ch.rowsNever[0].where.file;
  EXPECT_EQ(ch.rowsNever[0].where.line, 8);
  EXPECT_EQ(ch.choices, 1);
  EXPECT_EQ(ch.choicesReached, 1);
  EXPECT_EQ(ch.replies, 2);
  EXPECT_EQ(ch.repliesReached, 2);

  ASSERT_EQ(ch.outcomes.size(), 3u);
  std::vector<uint32_t> all(20);
  for (uint32_t s = 0; s < 20; ++s) all[s] = s + 1;
  const auto& death = ch.outcomes[0];
  const auto& ending = ch.outcomes[1];
  const auto& unreachable = ch.outcomes[2];
  EXPECT_EQ(death.kind, "death");
  EXPECT_EQ(death.endId, 8002);
  EXPECT_EQ(death.row, 10000130);
  EXPECT_FALSE(death.seeds.empty());
  EXPECT_LT(death.seeds.size(), all.size()) << "some seeds say Stay at once";
  EXPECT_EQ(ending.kind, "ending");
  EXPECT_EQ(ending.endId, 8001);
  EXPECT_EQ(ending.seeds, all);
  EXPECT_EQ(unreachable.kind, "ending");
  EXPECT_EQ(unreachable.endId, 8003);
  EXPECT_EQ(unreachable.row, 10000160);
  EXPECT_EQ(unreachable.where.line, 8);
  EXPECT_TRUE(unreachable.seeds.empty());
  EXPECT_EQ(c.OutcomesNeverReached(), 1);

  // Each seed's playthrough on its own reaches the death exactly when the report says it does.
  for (uint32_t seed : all) {
    SCOPED_TRACE(seed);
    const Coverage one = Play(dir, 1, seed);
    const bool died = !one.chapters[0].outcomes[0].seeds.empty();
    EXPECT_EQ(died, std::count(death.seeds.begin(), death.seeds.end(), seed) == 1);
  }
  // The same seeds, the same report.
  const Coverage again = Play(dir, 20);
  EXPECT_EQ(again.chapters[0].outcomes[0].seeds, death.seeds);
}

TEST(StoryCoverage, TheExitStatusSaysWhetherEveryOutcomeIsReached) {
  struct Case {
    const char* name;
    const char* from;  // in the chapter
    const char* to;
    int status;
    int never;
  };
  const Case cases[] = {
      {"a condition that cannot hold", "", "", 1, 1},
      // A random fork reaches both endings.
      {"a random fork", "10000140\tCenter\tBlank\t0\t0\t10000160,10000150\tBiggerOrEqual\tCharacter\t1,50",
       "10000140\tCenter\tRandom\t0\t0\t10000160,10000150\tNone\tNone\t", 0, 0},
      // The ending's row leads to a row that is not there: no playthrough ends, both endings are unreached.
      {"a missing row", "10000150\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8001",
       "10000150\tCenter\tBlank\t0\t0\t10000999\tNone\tNone\t", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    Files files = Fixture();
    if (*c.from) Replace(files, "chapters/chapter1.tsv", c.from, c.to);
    WriteFiles(dir.Path(), files);
    CoverageOptions options;
    options.seeds = 30;
    std::ostringstream json;
    EXPECT_EQ(story::CoverageCommand(dir.Path().string(), options, true, json), c.status);
    const nlohmann::json doc = nlohmann::json::parse(json.str());
    EXPECT_EQ(doc["playthroughs"], 30);
    EXPECT_EQ(doc["outcomesNeverReached"], c.never);
    const nlohmann::json& chapter = doc["chapters"][0];
    EXPECT_EQ(chapter["chapter"], 1);
    int unreached = 0;
    for (const auto& outcome : chapter["outcomes"]["each"]) {
      EXPECT_EQ(outcome["reached"], !outcome["seeds"].empty());
      unreached += outcome["reached"] ? 0 : 1;
    }
    EXPECT_EQ(unreached, c.never);
    if (std::string(c.name) == "a missing row") {
      ASSERT_EQ(doc["stops"].size(), 1u);
      EXPECT_EQ(doc["stops"][0]["kind"], "missing");
      EXPECT_EQ(doc["stops"][0]["row"], 10000999);
      EXPECT_EQ(doc["ended"]["missing"], 30);
    }
  }
}

TEST(StoryCoverage, TheProgramPrintsMarkdownAndExitsOneForAnOutcomeNeverReached) {
  TempDir dir;
  WriteFiles(dir.Path(), Fixture());
  const testsupport::GameRun run = testsupport::RunCommandLine(
      testsupport::Quote(std::string(TL_BUILD_DIR) + "/bin/story") + " coverage --seeds 20 " +
      testsupport::Quote(dir.Path().string()));
  EXPECT_EQ(run.status, 1);
  const auto has = [&](const std::string& part) {
    return std::any_of(run.lines.begin(), run.lines.end(),
                       [&](const std::string& line) { return line.find(part) != std::string::npos; });
  };
  EXPECT_TRUE(has("1 outcome(s) never reached."));
  EXPECT_TRUE(has("| rows | 6 of 7 | 1 |"));
  EXPECT_TRUE(has("| ending 8003 | 10000160 ("));
  EXPECT_TRUE(has("chapters/chapter1.tsv:8) | **never** |"));
  EXPECT_TRUE(has("| ending 8001 | 10000150 (") && has("| 20 seed(s): 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 and 10 more |"));
  EXPECT_TRUE(has("- row 10000160 ("));
}

// A row behind a route that only the ending sets: a second round, as a player replaying, reaches it.
TEST(StoryCoverage, ASecondRoundPlaysOnWithWhatTheEndingKept) {
  TempDir dir;
  Files files = ValidSources();
  files["chapters/chapter1.tsv"] =
      "num\tposition\ttype\tthumbnail\tnameCode\tnextIndices\tcommand1\tparam1\tvalue1\tdelay\tkor\teng\tcns\n"
      "10000100\tCenter\tBlank\t0\t0\t10000110,10000120\tContains\tRoute\t4000\t0\t\t\t\n"
      "10000110\tLeft\tNormalDialog\t1\t1\t10000130\tNone\tNone\t\t1\t또 왔네\tWelcome back\t欢迎回来\n"
      "10000120\tLeft\tNormalDialog\t1\t1\t10000130\tNone\tNone\t\t1\t안녕\tHello\t你好\n"
      "10000130\tCenter\tBlank\t0\t0\t10000140\tSet\tRoute\t4000\t0\t\t\t\n"
      "10000140\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8001\t0\t\t\t\n";
  WriteFiles(dir.Path(), files);
  const story::Story sources = story::LoadSources(dir.Path().string());
  for (int rounds : {1, 2}) {
    SCOPED_TRACE(rounds);
    CoverageOptions options;
    options.seeds = 3;
    options.rounds = rounds;
    const Coverage c = story::RunCoverage(sources, options);
    EXPECT_EQ(c.endings, 3);
    const story::ChapterCoverage& ch = c.chapters.at(0);
    if (rounds == 1) {
      ASSERT_EQ(ch.rowsNever.size(), 1u);
      EXPECT_EQ(ch.rowsNever[0].id, 10000110);
    } else {
      EXPECT_TRUE(ch.rowsNever.empty());
    }
    EXPECT_EQ(ch.outcomes.at(0).seeds, (std::vector<uint32_t>{1, 2, 3}));
  }
}

// The shipped story: every outcome is within reach of a few hundred random playthroughs.
TEST(StoryCoverage, EveryOutcomeOfTheSampleStoryIsReached) {
  CoverageOptions options;
  options.seeds = 300;
  std::ostringstream report;
  EXPECT_EQ(story::CoverageCommand(TL_SOURCE_DIR "/content/story", options, false, report), 0) << report.str();
}

}  // namespace
}  // namespace story_test
