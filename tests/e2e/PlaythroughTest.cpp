// End to end: the game binary boots headless, taps the title, plays chapter 1 of the sample story with a
// fixed seed and quits; a second run comes back to the same position with the same transcript.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <utility>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

using testsupport::After;
using testsupport::GameRun;
using testsupport::Play;

class PlaythroughTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The game screen is a template of its own; a build without it has no game view to play in.
    if (!fs::exists(fs::path(TL_BUILD_DIR) / "Resources/Prefabs/Shell/GameRoot.json"))
      GTEST_SKIP() << "this build has no game screen template (Prefabs/Shell/GameRoot)";
    std::string pattern = (fs::temp_directory_path() / "tl-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    std::error_code error;
    if (!folder_.empty() && !HasFailure()) fs::remove_all(folder_, error);
  }
  std::string folder_;
};

TEST_F(PlaythroughTest, ChapterOnePlaysToItsEndAndTheNextRunResumesThere) {
  const GameRun first = Play(folder_, "--autoplay 7 --until-chapter 2 --frames 60000");
  ASSERT_EQ(first.status, 0);
  ASSERT_FALSE(first.lines.empty());
  EXPECT_EQ(first.lines.front(), "[chapter 1]");
  const auto choices = std::count_if(first.lines.begin(), first.lines.end(),
                                     [](const std::string& l) { return l.rfind("[choice] ", 0) == 0; });
  EXPECT_GE(choices, 3);
  // The chapter's first message and its closing line, in the player's language (English here).
  EXPECT_NE(std::find(first.lines.begin(), first.lines.end(), "Mina: omg a new neighbour!!"), first.lines.end());
  ASSERT_NE(std::find(first.lines.begin(), first.lines.end(), "[chapter 2]"), first.lines.end());
  const std::vector<std::string> shownInChapter2 = After(first.lines, "[chapter 2]");
  ASSERT_FALSE(shownInChapter2.empty()) << "the run ended before chapter 2 showed a row";

  // The same seed plays the same story.
  const std::string again = folder_ + "/again";
  const GameRun replay = Play(again, "--autoplay 7 --until-chapter 2 --frames 60000");
  EXPECT_EQ(replay.lines, first.lines);

  // The second run starts in chapter 2 with the transcript the first left on screen.
  const GameRun second = Play(folder_, "--autoplay 7 --frames 400");
  ASSERT_EQ(second.status, 0);
  ASSERT_FALSE(second.lines.empty());
  EXPECT_EQ(second.lines.front(), "[chapter 2]");
  const std::vector<std::string> restored = After(second.lines, "[chapter 2]");
  ASSERT_GE(restored.size(), shownInChapter2.size());
  EXPECT_EQ(std::vector<std::string>(restored.begin(), restored.begin() + shownInChapter2.size()),
            shownInChapter2);
}

TEST_F(PlaythroughTest, TheChosenRepliesArePickedInOrder) {
  const GameRun run = Play(folder_, "--autoplay 3 --choices 2,1,1 --until-chapter 2 --frames 60000");
  ASSERT_EQ(run.status, 0);
  std::vector<std::string> picks;
  for (const std::string& line : run.lines)
    if (line.rfind("[choice] ", 0) == 0) picks.push_back(line);
  ASSERT_GE(picks.size(), 2u);
  // "[choice] a | b -> b": the first pick is the second option.
  const std::string& first = picks.front();
  const size_t arrow = first.rfind(" -> ");
  ASSERT_NE(arrow, std::string::npos);
  const std::string options = first.substr(9, arrow - 9);
  const size_t bar = options.find(" | ");
  ASSERT_NE(bar, std::string::npos);
  const size_t nextBar = options.find(" | ", bar + 3);
  EXPECT_EQ(first.substr(arrow + 4), options.substr(bar + 3, nextBar == std::string::npos ? nextBar : nextBar - bar - 3));
}

}  // namespace

namespace {

TEST_F(PlaythroughTest, TheDeviceLanguageOfTheRunChoosesTheStoryLanguage) {
  const std::pair<const char*, const char*> cases[] = {
      {"en_US", "11:42 p.m. · Threadlight House group chat"},
      {"ko_KR", "밤 11:42 · 실빛 하우스 단톡방"},
      {"zh_CN", "晚上11:42 · 线光公寓群聊"},
  };
  for (const auto& [lang, firstLine] : cases) {
    SCOPED_TRACE(lang);
    const GameRun run = Play(folder_ + "/" + lang, std::string("--lang ") + lang + " --autoplay 1 --frames 900");
    ASSERT_EQ(run.status, 0);
    ASSERT_GE(run.lines.size(), 2u);
    EXPECT_EQ(run.lines[0], "[chapter 1]");
    EXPECT_EQ(run.lines[1], firstLine);
  }
}

}  // namespace
