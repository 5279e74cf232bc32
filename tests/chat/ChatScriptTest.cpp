// The script's rules: chapters of ids, value formats, row texts with their markup and the stat argument,
// the option split.
#include <optional>

#include "ChatFixture.h"
#include "chat/ChatScript.h"
#include "engine/base/Log.h"

using namespace chat_test;
using vask::chat::ChatScript;

TEST(ChatScriptTest, ChapterOfAnIdIsItsIntegerQuotient) {
  struct Case {
    int id;
    int chapter;
  } cases[] = {{10000100, 1}, {19999999, 1}, {20000000, 2}, {39999999, 3}, {160000100, 16}, {0, 0}};
  // The chapter is the id divided by 10,000,000 with the remainder dropped: 19999999 is still in
  // chapter 1, 20000000 opens chapter 2, and 160000100 gives the two-digit chapter 16.
  for (const auto& c : cases) EXPECT_EQ(ChatScript::ChapterOf(c.id), c.chapter) << c.id;
  // A chapter's first row is its number times 10,000,000 plus 100, so ChapterOf leads back from it
  // to the same chapter.
  EXPECT_EQ(ChatScript::FirstRowOf(1), 10000100);
  EXPECT_EQ(ChatScript::FirstRowOf(3), 30000100);
}

TEST(ChatScriptTest, IntegersAllowSignAndBlanksOnly) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"42", 42},      {" 12 ", 12},    {"+3", 3},         {"-4", -4},        {"\t7\n", 7},
      {"", std::nullopt}, {"  ", std::nullopt}, {"1.5", std::nullopt}, {"12a", std::nullopt},
      {"- 4", std::nullopt}, {"2147483647", 2147483647}, {"2147483648", std::nullopt}, {"+", std::nullopt},
  };
  // Blanks around the number are dropped, tab and line feed included, but one between sign and
  // digits refuses the text. A value past the int range, such as 2147483648, gives no value
  // instead of wrapping.
  for (const auto& c : cases) EXPECT_EQ(ChatScript::ParseInt(c.text), c.value) << '"' << c.text << '"';
}

TEST(ChatScriptTest, PairsAreExactlyTwoIntegers) {
  using Pair = std::optional<std::pair<int, int>>;
  struct Case {
    const char* text;
    Pair value;
  } cases[] = {
      {"3,15", std::make_pair(3, 15)}, {" 3 , -15 ", std::make_pair(3, -15)}, {"2", std::nullopt},
      {"2,4,6", std::nullopt},         {"a,1", std::nullopt},                  {"1,", std::nullopt},
      {"", std::nullopt},              {",", std::nullopt},
  };
  // Each half takes the same blanks and signs as a single integer. A third part refuses the whole
  // text, so "2,4,6" is not read as 2 and 4.
  for (const auto& c : cases) EXPECT_EQ(ChatScript::ParsePair(c.text), c.value) << '"' << c.text << '"';
}

TEST(ChatScriptTest, LineMarkupRemovesStoredBreaksThenTurnsSemicolonsIntoBreaks) {
  EXPECT_EQ(ChatScript::ApplyLineMarkup("a;b"), "a\nb");
  // The order matters here: were the semicolon turned first, removing the breaks would take the
  // new one too and leave "onetwothree".
  EXPECT_EQ(ChatScript::ApplyLineMarkup("one\r\ntwo;three"), "onetwo\nthree");
  EXPECT_EQ(ChatScript::ApplyLineMarkup("<i>so</i>;"), "<i>so</i>\n");
}

TEST(ChatScriptTest, StrayBracesAreShownAsWritten) {
  EXPECT_EQ(ChatScript::MessageText("{oops} and {0", 7), "{oops} and {0");
  EXPECT_EQ(ChatScript::MessageText("}{", 7), "}{");
  // Only a complete {0} takes the number, and the line markup is applied in the same call.
  EXPECT_EQ(ChatScript::MessageText("stat {0};done", 7), "stat 7\ndone");
}

TEST(ChatScriptTest, OptionsSplitAtSlashesAndKeepItalics) {
  // The slash inside a closing tag does not split, so this text gives three options and not four.
  EXPECT_EQ(ChatScript::SplitOptions("a/b<i>c</i>/d", false), (std::vector<std::string>{"a", "b<i>c</i>", "d"}));
  EXPECT_EQ(ChatScript::SplitOptions("<i>x</i>/<i>y</i>", false),
            (std::vector<std::string>{"<i>x</i>", "<i>y</i>"}));
  EXPECT_EQ(ChatScript::SplitOptions("go on;now/stop", false), (std::vector<std::string>{"go on\nnow", "stop"}));
  // With true, blanks become no-break spaces, the UTF-8 bytes C2 A0. The literal is written in two
  // pieces because b is a hex digit and would otherwise be read as part of the escape.
  EXPECT_EQ(ChatScript::SplitOptions("a b/c", true), (std::vector<std::string>{"a\xC2\xA0" "b", "c"}));
  EXPECT_EQ(ChatScript::SplitOptions("single", false), (std::vector<std::string>{"single"}));
}

class ChatTextTest : public ChatTest {};

TEST_F(ChatTextTest, InsertShowsTheStatOfTheNamedCharacterOtherwiseCharacterZero) {
  // Different stats for characters 0 and 3 make the shown number tell which of them was read.
  DataManager::SetCharacterStat(0, 11);
  DataManager::SetCharacterStat(3, 40);
  ChatData insert = Row(10000100, NodeType::NormalDialog);
  SetSlot(insert, 1, Command::Insert, Parameter::Character, "3");
  Add(insert, "Trust: {0};really");
  ChatData plain = Row(10000200, NodeType::NormalDialog);
  Add(plain, "Zero: {0}");
  ChatData bad = Row(10000300, NodeType::NormalDialog);
  // "three" does not parse as an integer, so this row falls back to character 0 and its stat 11,
  // and logs the row's id.
  SetSlot(bad, 1, Command::Insert, Parameter::Character, "three");
  Add(bad, "{0}");

  EXPECT_EQ(ChatScript::MessageTextOf(*Table::ChatData().Find(10000100)), "Trust: 40\nreally");
  EXPECT_EQ(ChatScript::MessageTextOf(*Table::ChatData().Find(10000200)), "Zero: 11");
  engine::LogCapture log;
  EXPECT_EQ(ChatScript::MessageTextOf(*Table::ChatData().Find(10000300)), "11");
  EXPECT_TRUE(log.Contains("CheckCondition vlaue wrong!!!/ID:10000300"));
}

TEST_F(ChatTextTest, ARowWithoutTextShowsTheMissingTextNotice) {
  Add(Row(10000100, NodeType::NormalDialog));
  EXPECT_EQ(ChatScript::MessageTextOf(*Table::ChatData().Find(10000100)),
            "id:10000100 / Not Contain in Table.ChatLanguage!!");
}
