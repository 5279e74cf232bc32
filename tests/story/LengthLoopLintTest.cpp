// Lint of lengths (texts the game would cut, names it would refuse) and of loops that never wait.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "StoryFixture.h"
#include "engine/base/TextLimits.h"
#include "story/Lint.h"

using namespace story;
using namespace story_test;

namespace {

// Makes texts and names one step too long, or rows that lead round in a circle, and checks that
// lint reports them at the right line. Each case edits a copy of the valid sources and needs one
// finding that matches its level, part of its message and its line. The last test holds the other
// side: a text exactly at the limit and a loop with a wait and a choice bring no such finding.
const std::string kChapter = "chapters/chapter1.tsv";
using L = Finding::Level;

// The expected text is only a part of the message, while the level and the line must match
// exactly.
struct Case {
  const char* name;
  std::function<void(Files&)> change;
  L level;
  std::string expected;
  int line;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class LengthAndLoopLint : public ::testing::TestWithParam<Case> {};

TEST_P(LengthAndLoopLint, AreReportedWithTheirPlace) {
  const Case& c = GetParam();
  Files src = ValidSources();
  c.change(src);
  const auto findings = LintSources(src);
  bool found = false;
  // All three conditions must hold for the same finding. Further findings are allowed, since one
  // edit can cause more than one.
  for (const auto& f : findings)
    found = found || (f.level == c.level && f.message.find(c.expected) != std::string::npos && f.at.line == c.line);
  EXPECT_TRUE(found) << "expected '" << c.expected << "' at line " << c.line << ", got:\n" << Describe(findings);
}

// One byte over the limit, the smallest text that must be refused: 4096 + 1 gives the 4097 in the
// expected messages.
const std::string kLong(engine::kMaxTextBytes + 1, 'x');

// Lengths count the whole cell: "Images/" has 7 bytes, and with 249 more the name reaches 256, one
// over the 255 allowed. A loop is an error when nothing leads out of it and a warning when a
// condition may end it, as in the last case, where row 10000120 succeeds itself but can still go
// to 10000130.
INSTANTIATE_TEST_SUITE_P(
    Story, LengthAndLoopLint,
    ::testing::Values(
        Case{"message_longer_than_shown", [](Files& s) { Replace(s, kChapter, "\tHi\t你好", "\t" + kLong + "\t你好"); },
             L::Error, "Chat1KOR 10000100 eng text is 4097 bytes long, more than the 4096 the game shows", 3},
        Case{"interface_text_longer_than_shown",
             [](Files& s) { Replace(s, "tables/LanguageKOR.tsv", "\tA notice\t", "\t" + kLong + "\t"); }, L::Error,
             "LanguageKOR 2 eng text is 4097 bytes long", 3},
        Case{"picture_name_too_long",
             [](Files& s) { Replace(s, "tables/SourceList.tsv", "Images/pic", "Images/" + std::string(249, 'p')); },
             L::Error, "SourceList 2 Image is a name of 256 bytes, more than the 255 the game takes", 3},
        Case{"picture_row_name_too_long",
             [](Files& s) { Replace(s, kChapter, "\tpic\tpic\tpic", "\tpic\t" + std::string(300, 'q') + "\tpic"); },
             L::Error, "Chat1KOR 10000130 eng is a name of 300 bytes", 6},
        Case{"music_name_too_long", [](Files& s) { Replace(s, kChapter, "bgm_a", std::string(256, 'b')); }, L::Error,
             "row 10000100 value1 is a name of 256 bytes", 3},
        Case{"blank_row_that_is_its_own_successor",
             [](Files& s) { Replace(s, kChapter, "10000150\tCenter\tBlank\t0\t0\t0\t", "10000150\tCenter\tBlank\t0\t0\t10000150\t"); },
             L::Error, "rows 10000150 loop without a wait or a choice (no delay) and nothing leads out", 8},
        Case{"two_rows_that_lead_to_each_other",
             [](Files& s) {
               // Row 10000140 keeps its successor but is no longer an Animation row.
               Replace(s, kChapter, "10000140\tCenter\tAnimation\t0\t0\t10000150", "10000140\tCenter\tBlank_Playsound\t0\t0\t10000150");
               Replace(s, kChapter, "10000150\tCenter\tBlank\t0\t0\t0\t", "10000150\tCenter\tBlank\t0\t0\t10000140\t");
             },
             L::Error, "rows 10000140, 10000150 loop without a wait or a choice", 7},
        Case{"a_loop_its_condition_can_leave",
             [](Files& s) { Replace(s, kChapter, "10000140,10000130\tBiggerOrEqual", "10000120,10000130\tBiggerOrEqual"); },
             L::Warning, "rows 10000120 can loop without a wait or a choice (no delay): only their conditions", 5}));

// At the limits, and loops that wait or stop at a choice, nothing is reported.
TEST(LengthAndLoopLint, SilentAtTheLimitsAndOnLoopsThatWait) {
  Files src = ValidSources();
  // Exactly the limit, so a check that refused a length equal to it would fail here.
  Replace(src, kChapter, "\tHi\t你好", "\t" + std::string(engine::kMaxTextBytes, 'x') + "\t你好");
  // A Blank row that waits before it goes round again, and the choice that the story returns to.
  Replace(src, kChapter, "10000150\tCenter\tBlank\t0\t0\t0\tShow\tEnd\t8001\t0", "10000150\tCenter\tBlank\t0\t0\t10000110\tShow\tEnd\t8001\t0.5");
  const auto findings = LintSources(src);
  // Looks only for the wording of the two checks; other findings about this edited story do not
  // matter here.
  for (const auto& f : findings) {
    EXPECT_EQ(f.message.find("bytes long"), std::string::npos) << f.Text();
    EXPECT_EQ(f.message.find("loop"), std::string::npos) << f.Text();
  }
}

}  // namespace
