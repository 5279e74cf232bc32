// The writer's trial runs of the game binary: --start-at plays from any row with a fresh state, --set presets
// flags and stats, a trial without --data-dir plays in a scratch folder and leaves the player's folders
// alone, and a row or character the tables lack, or a --set that reads as neither form, stops the start with
// a line that says so.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using testsupport::GameRun;
using testsupport::Play;
using testsupport::Quote;
using testsupport::RunGame;

class WriterStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(fs::path(TL_BUILD_DIR) / "Resources/Prefabs/Shell/GameRoot.json"))
      GTEST_SKIP() << "this build has no game screen template (Prefabs/Shell/GameRoot)";
    std::string pattern = (fs::temp_directory_path() / "tl-writer-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    if (!folder_.empty() && !HasFailure()) fs::remove_all(folder_, error);
  }
  // An environment whose home, data, state and temporary folders all lie in the test's folder.
  std::string OwnFolders() const {
    for (const char* sub : {"home", "data", "state", "tmp"}) fs::create_directories(folder_ + "/" + sub);
    return "HOME=" + Quote(folder_ + "/home") + " XDG_DATA_HOME=" + Quote(folder_ + "/data") +
           " XDG_STATE_HOME=" + Quote(folder_ + "/state") + " TMPDIR=" + Quote(folder_ + "/tmp");
  }
  static bool Empty(const fs::path& dir) { return !fs::exists(dir) || fs::is_empty(dir); }
  // A copy of the sample story's sources to edit.
  fs::path CopiedStory() const {
    const fs::path sources = fs::path(folder_) / "story";
    fs::copy(fs::path(TL_SOURCE_DIR) / "content/story", sources, fs::copy_options::recursive);
    return sources;
  }
  // Every `from` in the file becomes `to`; false when there is none.
  static bool ReplaceAll(const fs::path& file, const std::string& from, const std::string& to) {
    std::string text;
    {
      std::ifstream in(file);
      text.assign(std::istreambuf_iterator<char>(in), {});
    }
    bool any = false;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
      text.replace(at, from.size(), to);
      any = true;
    }
    std::ofstream(file, std::ios::trunc) << text;
    return any;
  }
  std::string folder_;
};

// Each case's row is a branch point: the first message shown says which way the flags and stats sent it.
TEST_F(WriterStartTest, PlayStartsAtTheRowWithTheFlagsAndStatsGiven) {
  struct Case {
    const char* args;
    const char* chapterLine;
    const char* firstMessage;
  };
  const Case cases[] = {
      {"--start-at 20000120", "[chapter 2]", "Mina: Good afternoon, 201~ Did you see the lights last night?"},
      {"--start-at 20000120 --set event:9003", "[chapter 2]",
       "Mina: Is my detective partner awake? Mailbox investigation time!"},
      // Bigger 1,15: Mina's stat must be above 15.
      {"--start-at 30000290 --set stat:1=16", "[chapter 3]",
       "Mina: ...Honestly, I think I came to a place like this as a kid. The memory is blurry."},
      {"--start-at 30000290 --set stat:1=15", "[chapter 3]", "Mina: It's freezing. Let's look and go."},
      // A start row that shows itself comes first.
      {"--start-at 20000150", "[chapter 2]", "Yun: I did. And... I got a strange message."},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const GameRun run = Play(folder_ + "/" + std::to_string(n++), std::string("--autoplay 1 --frames 400 ") + c.args);
    ASSERT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], c.chapterLine);
    EXPECT_EQ(run.lines[1], c.firstMessage);
  }
}

TEST_F(WriterStartTest, StartAtBeginsFreshInAGivenDataFolder) {
  const std::string saves = folder_ + "/saves";
  const GameRun first = Play(saves, "--autoplay 1 --frames 400 --start-at 20000120 --set event:9003");
  ASSERT_EQ(first.status, 0);
  ASSERT_GE(first.lines.size(), 2u);
  ASSERT_EQ(first.lines[1], "Mina: Is my detective partner awake? Mailbox investigation time!");
  ASSERT_TRUE(fs::exists(saves + "/AutoSavedGameData.bytes")) << "the given folder holds the trial's saves";
  // The event the first run set is in that folder's saves; a new start forgets it.
  const GameRun second = Play(saves, "--autoplay 1 --frames 400 --start-at 20000120");
  ASSERT_EQ(second.status, 0);
  ASSERT_GE(second.lines.size(), 2u);
  EXPECT_EQ(second.lines[1], "Mina: Good afternoon, 201~ Did you see the lights last night?");
}

TEST_F(WriterStartTest, ATrialWithoutADataFolderLeavesThePlayersFoldersAlone) {
  const std::string env = OwnFolders();
  const GameRun run = RunGame(env, "--autoplay 1 --frames 400 --start-at 20000120 --set event:9003", false);
  ASSERT_EQ(run.status, 0);
  ASSERT_GE(run.lines.size(), 2u);
  EXPECT_EQ(run.lines[1], "Mina: Is my detective partner awake? Mailbox investigation time!");
  EXPECT_TRUE(Empty(folder_ + "/data")) << "nothing in the player's data folder";
  EXPECT_TRUE(Empty(folder_ + "/state")) << "nothing in the player's state folder";
  EXPECT_TRUE(Empty(folder_ + "/home")) << "nothing in the home folder";
  EXPECT_TRUE(Empty(folder_ + "/tmp")) << "the scratch folder is gone after the run";
}

// From a branch of chapter 2 with Mina at 40: a stat taken, a sound, a reply's stat, an event, a route; the
// trace lines sit after the row that made them and change nothing else of what the run prints.
TEST_F(WriterStartTest, TheTraceShowsEachRowsSoundsFlagsAndStats) {
  const std::string args = "--autoplay 1 --choices 2,2 --frames 1500 --start-at 20000150 --set stat:1=40";
  const GameRun traced = Play(folder_ + "/traced", args + " --trace");
  ASSERT_EQ(traced.status, 0);
  const std::vector<std::string> expected = {
      "[chapter 2]",
      "Yun: I did. And... I got a strange message.",
      "Mina: What! Why are you only telling me now!!",
      "[trace 20000160] stat 1 (Mina) 40 -> 37",
      "Mina: The mailboxes downstairs. The bottom row has one with no number. Box 000.",
      "Yun: I'll go and look.",
      "[trace 20000190] sound efm_footsteps",
      "Yun: [image img_mailboxes]",
  };
  ASSERT_GE(traced.lines.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(traced.lines.begin(), traced.lines.begin() + expected.size()), expected);
  const auto has = [&](const std::string& line) {
    return std::find(traced.lines.begin(), traced.lines.end(), line) != traced.lines.end();
  };
  EXPECT_TRUE(has("[trace 20000220] stat 1 (Mina) 37 -> 42")) << "the reply's own slot";
  EXPECT_TRUE(has("[trace 20000390] event 9004 set"));
  EXPECT_TRUE(has("[trace 20000420] route 4011"));
  EXPECT_TRUE(has("[trace 20000440] stat 2 (Mr. Gu) 0 -> 0, event 9005 set")) << "a stat clamped at 0 shows as such";

  const GameRun plain = Play(folder_ + "/plain", args);
  ASSERT_EQ(plain.status, 0);
  std::vector<std::string> untraced;
  for (const std::string& line : traced.lines)
    if (line.rfind("[trace ", 0) != 0) untraced.push_back(line);
  EXPECT_EQ(untraced, plain.lines);
}

// A seed that story coverage names for an outcome is a playthrough the game's own autoplay plays again.
TEST_F(WriterStartTest, TheSeedsCoverageNamesReplayInTheGame) {
  const GameRun report = testsupport::RunCommandLine(Quote(std::string(TL_BUILD_DIR) + "/bin/story") +
                                                     " coverage --seeds 40 --json " +
                                                     Quote(std::string(TL_SOURCE_DIR) + "/content/story"));
  ASSERT_EQ(report.status, 0);
  std::string text;
  for (const std::string& line : report.lines) text += line + "\n";
  const nlohmann::json doc = nlohmann::json::parse(text);
  std::map<std::string, std::vector<uint32_t>> seedsOf;  // "death 8003" -> seeds
  for (const auto& chapter : doc["chapters"])
    for (const auto& outcome : chapter["outcomes"]["each"])
      seedsOf[outcome["kind"].get<std::string>() + " " + std::to_string(outcome["end"].get<int>())] =
          outcome["seeds"].get<std::vector<uint32_t>>();
  // The death of chapter 4 and the rarer of the two endings.
  for (const std::string outcome : {"death 8003", "ending 8001"}) {
    SCOPED_TRACE(outcome);
    ASSERT_FALSE(seedsOf[outcome].empty());
    const uint32_t seed = seedsOf[outcome].front();
    const GameRun run = Play(folder_ + "/" + std::to_string(seed),
                             "--fixed-dt 0.1 --frames 100000 --autoplay " + std::to_string(seed));
    ASSERT_EQ(run.status, 0);
    const std::string line = "[" + outcome.substr(0, outcome.find(' ')) + "] " + outcome.substr(outcome.find(' ') + 1);
    EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), line), run.lines.end()) << "seed " << seed;
  }
}

// The watched sources are what the game plays from its first row (the edit was never built into build/data).
TEST_F(WriterStartTest, AWatchedStoryIsPlayedAsItsSourcesSay) {
  const fs::path sources = CopiedStory();
  ASSERT_TRUE(ReplaceAll(sources / "chapters/chapter1.tsv", "\tomg a new neighbour!!\t", "\tomg a watched neighbour!!\t"));

  const std::string env = OwnFolders();
  const GameRun run = RunGame(env, "--autoplay 1 --frames 600 --lang en_US --watch " + Quote(sources.string()), false);
  ASSERT_EQ(run.status, 0);
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "Mina: omg a watched neighbour!!"), run.lines.end());
  EXPECT_TRUE(Empty(folder_ + "/data")) << "a watched story plays in a scratch folder";
  EXPECT_TRUE(Empty(folder_ + "/tmp")) << "its folders are gone after the run";
}

// With --watch, --start-at names a row of the story being written, not of the build's tables.
TEST_F(WriterStartTest, AWatchedStoryStartsAtItsOwnRows) {
  const fs::path sources = CopiedStory();
  ASSERT_TRUE(ReplaceAll(sources / "chapters/chapter2.tsv", "20000150", "20000155"));  // with the link to it
  const std::string env = OwnFolders();
  const std::string watch = " --lang en_US --watch " + Quote(sources.string());

  const GameRun renumbered = RunGame(env, "--autoplay 1 --frames 400 --start-at 20000155" + watch, false);
  ASSERT_EQ(renumbered.status, 0);
  ASSERT_GE(renumbered.lines.size(), 2u);
  EXPECT_EQ(renumbered.lines[1], "Yun: I did. And... I got a strange message.");

  const GameRun gone = RunGame(env, "--autoplay 1 --frames 400 --start-at 20000150" + watch, true);
  EXPECT_EQ(gone.status, 2);
  EXPECT_TRUE(std::any_of(gone.lines.begin(), gone.lines.end(), [](const std::string& line) {
    return line.find("threadlight: --start-at 20000150: chapter 2 has no row 20000150 (") != std::string::npos;
  }));
  EXPECT_TRUE(Empty(folder_ + "/tmp")) << "a refused start leaves no folder behind";
}

TEST_F(WriterStartTest, WhatTheTablesLackOrABadSetStopsTheStart) {
  struct Case {
    const char* args;
    const char* message;
  };
  const Case cases[] = {
      {"--start-at 20009999", "threadlight: --start-at 20009999: chapter 2 has no row 20009999 ("},
      {"--start-at 990000100", "threadlight: --start-at 990000100: there is no chapter 99 (no table "},
      {"--set stat:9=3", "threadlight: --set stat:9=3: there is no character 9; the character table has 6 ("},
      {"--set event:abc", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set event:0", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set event:9016x", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set stat:2", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set stat:2=forty", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set stat:-1=4", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--set flag:3", "threadlight: --set: expected event:ID or stat:CHARACTER=VALUE"},
      {"--start-at 0", "--start-at"},
      {"--trace", "--trace requires --autoplay"},
      {"--watch /nonexistent/story", "threadlight: --watch /nonexistent/story: not a folder of story sources"},
  };
  const std::string env = OwnFolders();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    const GameRun run = RunGame(env, std::string("--frames 400 ") + c.args, true);
    EXPECT_EQ(run.status, 2);
    const bool said = std::any_of(run.lines.begin(), run.lines.end(), [&](const std::string& line) {
      return line.find(c.message) != std::string::npos;
    });
    EXPECT_TRUE(said) << "no line holds \"" << c.message << "\"";
    EXPECT_TRUE(Empty(folder_ + "/tmp")) << "a refused trial leaves no scratch folder";
    EXPECT_TRUE(Empty(folder_ + "/data"));
  }
}

}  // namespace
