// story stats: word counts, the chat player's waits per row, and the per chapter, speaker and language
// sums on a small story.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>

#include "StoryFixture.h"
#include "story/Sources.h"
#include "story/Stats.h"

using namespace story;
using namespace story_test;

namespace {

TEST(StoryStats, WordsCountAsAReaderReadsThem) {
  struct Case {
    const char* text;
    long words;
  };
  const Case cases[] = {
      {"", 0},           {"Hi there", 2},      {"I'll go.", 2},       {"  spaced   out  ", 2},
      {"<i>yes</i>", 1}, {"one;two", 2},       {"...!?", 0},          {"안녕 하세요", 2},
      {"你好", 2},        {"米娜离开了。", 5},   {"Mina’s key", 2},     {"“Who?” — me", 2},
      {"2:14 a.m.", 4},  {"日本語とEnglish", 5},
  };
  for (const Case& c : cases) EXPECT_EQ(CountWords(c.text), c.words) << "'" << c.text << "'";
}

TEST(StoryStats, RowsWaitAsTheChatPlayerWaits) {
  struct Case {
    const char* name;
    int kind;  // row kind
    int command;
    int parameter;
    bool afterChoice;
    double seconds;  // at delay 2 and speed 2
  };
  const Case cases[] = {
      {"message", 1, 0, 0, false, 1},       {"message after a choice", 1, 0, 0, true, 0},
      {"monologue waits twice", 2, 0, 0, false, 2}, {"monologue after a choice", 2, 0, 0, true, 1},
      {"focused message", 11, 0, 0, false, 2},      {"forced picture", 9, 0, 0, false, 2},
      {"sound row never waits", 10, 0, 0, false, 0}, {"choice", 4, 0, 0, false, 1},
      {"blank with SnapToTop", 0, 15, 0, false, 2},  {"fade lasts the delay itself", 0, 14, 20, false, 3},
      {"Transite without a fade", 0, 14, 0, false, 1}, {"a kind the player does not know", 42, 0, 0, false, 0},
  };
  for (const Case& c : cases) {
    ChatData row;
    row.type = c.kind;
    row.delay = 2;
    row.command1 = c.command;
    row.param1 = c.parameter;
    EXPECT_DOUBLE_EQ(RowSeconds(row, 2, c.afterChoice), c.seconds) << c.name;
  }
}

// The fixture with a main character of its own, chat speed 2, no Chinese text on the first message and a
// wait on the row only the choice leads to.
Files StatsStory() {
  Files src = ValidSources();
  src["tables/LanguageKOR.tsv"] += "1000\tname\t윤\tYun\t允\n";
  Replace(src, "tables/Character.tsv", "\n0\t0\t1\t", "\n0\t0\t1000\t");
  src["tables/SettingValue.tsv"] = "num\tkey\tintValue\tfloatValue\tstringValue\n1\tDEFAULT_GAME_SPEED\t2\t2\t\n";
  Replace(src, "chapters/chapter1.tsv", "\tHi\t你好", "\tHi\t");
  Replace(src, "chapters/chapter1.tsv", "Character\t1,50\t0\t", "Character\t1,50\t4\t");
  return src;
}

TEST(StoryStats, SumsPerChapterSpeakerAndLanguage) {
  TempDir dir;
  WriteFiles(dir.Path(), StatsStory());
  const StoryStats stats = ComputeStats(LoadSources(dir.Path().string()));
  EXPECT_FLOAT_EQ(stats.speed, 2);
  ASSERT_EQ(stats.chapters.size(), 1u);
  const StatsLine& chapter = stats.chapters[0];
  EXPECT_EQ(chapter.name, "chapter 1");
  EXPECT_EQ(chapter.rows, 6);
  // kor, eng, cns: "안녕"/"Hi"/(none) and the choice "응/아니"/"Yes/No"/"是/否".
  const long words[] = {3, 3, 2};
  const int texts[] = {2, 2, 1};
  // message 1 s / 2, choice 0.5 s / 2, the picture 1 s / 2; the row after the choice waits nothing.
  const double seconds[] = {1.25, 1.25, 0.75};
  for (size_t l = 0; l < 3; ++l) {
    SCOPED_TRACE(kStatsLanguages[l]);
    EXPECT_EQ(chapter.languages[l].words, words[l]);
    EXPECT_EQ(chapter.languages[l].texts, texts[l]);
    EXPECT_DOUBLE_EQ(chapter.languages[l].seconds, seconds[l]);
  }
  EXPECT_EQ(stats.total.rows, 6);
  EXPECT_EQ(stats.total.languages[1].words, 3);
  // Mina's message, and the choice on the right: the main character's.
  ASSERT_EQ(stats.speakers.size(), 2u);
  EXPECT_EQ(stats.speakers[0].name, "Mina");
  EXPECT_EQ(stats.speakers[0].rows, 1);
  EXPECT_EQ(stats.speakers[0].languages[1].words, 1);
  EXPECT_EQ(stats.speakers[1].name, "Yun");
  EXPECT_EQ(stats.speakers[1].languages[1].words, 2);
}

TEST(StoryStats, CommandPrintsMarkdownAndJson) {
  TempDir dir;
  WriteFiles(dir.Path(), StatsStory());
  std::ostringstream json;
  ASSERT_EQ(StatsCommand(dir.Path().string(), true, json), 0);
  const auto j = nlohmann::json::parse(json.str());
  EXPECT_EQ(j["chapters"][0]["languages"]["eng"]["words"], 3);
  EXPECT_EQ(j["chapters"][0]["languages"]["cns"]["seconds"], 0.75);
  EXPECT_EQ(j["chapters"][0]["languages"]["eng"]["wordsPerMinute"], 240);  // 3 words on rows that wait 0.75 s
  EXPECT_EQ(j["speakers"][1]["name"], "Yun");
  std::ostringstream text;
  ASSERT_EQ(StatsCommand(dir.Path().string(), false, text), 0);
  EXPECT_NE(text.str().find("| chapter 1 | 6 | 3 | 3 | 2 | 1 s | 240 | 1 s | 240 | 1 s | 480 |"), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("| Yun | 1 | 2 | 2 | 2 |"), std::string::npos) << text.str();
}

}  // namespace
