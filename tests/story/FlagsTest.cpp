// story flags: what flags and stats may be on arrival at each row, and the faults that follow, on small
// fixture stories.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "StoryFixture.h"
#include "story/Flags.h"
#include "story/Sources.h"

using namespace story;
using namespace story_test;

namespace {

// Analyses small stories for what events and stats can be on arrival at a row, and compares the
// findings with exact texts. Each fault case takes the valid sources, changes a few cells in
// memory and passes them to Analyse, which writes them to a temporary folder, loads them back and
// cuts that folder's path out of the findings. The fault cases look at the findings alone; the two
// plain tests also read the arrival state of single rows. Lists of findings are compared whole, so
// an extra or reordered finding fails a case just as a missing one does.
const std::string kChapter = "chapters/chapter1.tsv";

// Goes through real files, so that the findings carry the file names and line numbers that the
// loader records. The arrival states are returned as the analysis made them; only the places and
// messages of the findings are edited.
FlagsReport Analyse(const Files& src) {
  TempDir dir;
  WriteFiles(dir.Path(), src);
  FlagsReport report = AnalyseFlags(LoadSources(dir.Path().string()));
  // Places without the temporary folder, for the tables below.
  for (Finding& f : report.findings) {
    // The slash is part of the prefix: without it the places would be left as
    // "/chapters/chapter1.tsv" and match no expected text.
    const std::string root = dir.Path().string() + "/";
    // With position 0, rfind can match only at the very start, so this is a test for a prefix and
    // leaves a path outside the folder whole.
    if (f.at.file.rfind(root, 0) == 0) f.at.file.erase(0, root.size());
    // A message can name places as well, as the outcome error does with
    // "(chapters/chapter1.tsv:5)". The search runs again after each erase, so a message that names
    // several places loses the folder from all of them.
    for (size_t at = f.message.find(root); at != std::string::npos; at = f.message.find(root)) f.message.erase(at, root.size());
  }
  return report;
}

// Used only for the text of a failed check; the placeholder keeps an empty list from printing as
// nothing at all.
std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += "  " + f.Text() + "\n";
  return out.empty() ? "  (nothing)\n" : out;
}

// The baseline for the cases below: they edit this same story, so anything reported here would
// turn up in their exact lists too.
TEST(StoryFlags, SoundFixtureHasNothingToReport) {
  const FlagsReport report = Analyse(ValidSources());
  EXPECT_TRUE(report.findings.empty()) << Describe(report.findings);
  // Character 1 arrives at the stat test at 0 (a fresh start) or 50 (the checkpoint's restart).
  ASSERT_TRUE(report.arrival.count(10000120));
  EXPECT_EQ(report.arrival.at(10000120).Stat(1), (StatRange{0, 50}));
}

// One edit of the valid story and its full result. An empty list is a case of its own: the edit
// must then stay silent.
struct FlagsCase {
  const char* name;
  std::function<void(Files&)> change;
  std::vector<std::string> expected;  // every finding, as "file:line: level: message"
};
// GoogleTest finds this overload by the argument's type and prints the name in place of the raw
// bytes of the struct.
void PrintTo(const FlagsCase& c, std::ostream* os) { *os << c.name; }

class StoryFlagsFaults : public ::testing::TestWithParam<FlagsCase> {};

TEST_P(StoryFlagsFaults, AreReportedWithTheirPlace) {
  const FlagsCase& c = GetParam();
  Files src = ValidSources();
  c.change(src);
  std::vector<std::string> found;
  // The loop binds to a member of the returned report, which keeps the whole temporary report
  // alive until the loop ends. A reference returned by a function called on the report would not
  // do that.
  for (const Finding& f : Analyse(src).findings) found.push_back(f.Text());
  EXPECT_EQ(found, c.expected);
}

// The fixture's chapter: 10000100 (line 3) -> the Select 10000110 (line 4), reply 1 (slots 1, 2) to 10000120,
// reply 2 (slots 3, 4) to 10000130; 10000120 (line 5) tests "BiggerOrEqual Character 1,50": 10000140 or
// 10000130; 10000130 (line 6) -> 10000140 (line 7) -> 10000150 (line 8, Show End 8001, back to 10000100).
// Checkpoint 7001 restarts at 10000100 with character 1 at 50.
const std::string kTest = "10000140,10000130\tBiggerOrEqual\tCharacter\t1,50";
// Changes only the condition of row 10000120. The successors stay as they were: 10000140 when the
// condition holds, 10000130 when it fails. The condition is given as command, parameter and value
// with tabs between them, since it fills three cells.
void TestOn(Files& s, const std::string& condition) { Replace(s, kChapter, kTest, "10000140,10000130\t" + condition); }

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Story, StoryFlagsFaults,
    ::testing::Values(
        FlagsCase{"stat_test_no_path_satisfies",
                  [](Files& s) { Replace(s, "tables/Checkpoint.tsv", "\t1\t50\n", "\t1\t20\n"); },
                  {"chapters/chapter1.tsv:5: error: command1: BiggerOrEqual Character 1,50 never holds: character 1's stat is 0 to 20 on arrival"}},
        FlagsCase{"outcome_only_behind_that_test",
                  [](Files& s) {
                    Replace(s, "tables/Checkpoint.tsv", "\t1\t50\n", "\t1\t20\n");
                    // The ending row becomes the direct successor of the passing branch, while the
                    // failing branch still goes to 10000130.
                    Replace(s, kChapter, kTest, "10000150,10000130\tBiggerOrEqual\tCharacter\t1,50");
                    // Cuts the other way to the ending: 10000130 leads to 10000140, which would
                    // otherwise go on to 10000150 and make the outcome reachable without the test.
                    Replace(s, kChapter, "10000140\tCenter\tAnimation\t0\t0\t10000150", "10000140\tCenter\tAnimation\t0\t0\t0");
                  },
                  {"chapters/chapter1.tsv:5: error: command1: BiggerOrEqual Character 1,50 never holds: character 1's stat is 0 to 20 on arrival",
                   "chapters/chapter1.tsv:8: error: outcome Show End 8001 is reached only through conditions that never hold "
                   "(chapters/chapter1.tsv:5)"}},
        FlagsCase{"event_tested_that_nothing_sets",
                  [](Files& s) { TestOn(s, "Contains\tEvent\t9001"); },
                  {"chapters/chapter1.tsv:5: error: command1: Contains Event 9001 never holds: no path sets event 9001 before this row",
                   "chapters/chapter1.tsv:5: warning: event 9001 is tested but nothing sets it"}},
        FlagsCase{"event_set_that_nothing_reads",
                  [](Files& s) { Replace(s, kChapter, "Play\tEFM\tefm_b", "Add\tEvent\t9001"); },
                  {"chapters/chapter1.tsv:6: warning: event 9001 is set but no condition reads it"}},
        FlagsCase{"event_set_only_after_its_test",
                  [](Files& s) {
                    TestOn(s, "Contains\tEvent\t9001");
                    Replace(s, kChapter, "Play\tEFM\tefm_b", "Add\tEvent\t9001");
                  },
                  {"chapters/chapter1.tsv:5: error: command1: Contains Event 9001 never holds: no path sets event 9001 before this row"}},
        FlagsCase{"event_set_by_the_reply_that_leads_there",
                  [](Files& s) {
                    TestOn(s, "Contains\tEvent\t9001");
                    // The cells after the texts are the second command slot, which belongs to
                    // reply 1, the one that leads to the test in row 10000120.
                    Replace(s, kChapter, "\tYes/No\t是/否", "\tYes/No\t是/否\tAdd\tEvent\t9001");
                  },
                  {}},
        FlagsCase{"event_set_by_the_other_reply",
                  [](Files& s) {
                    TestOn(s, "Contains\tEvent\t9001");
                    // An empty command fills slot 2, which pushes the Add into slot 3. That slot
                    // belongs to reply 2, which goes to 10000130 and so passes the test by.
                    Replace(s, kChapter, "\tYes/No\t是/否", "\tYes/No\t是/否\tNone\tNone\t\tAdd\tEvent\t9001");
                  },
                  {"chapters/chapter1.tsv:5: error: command1: Contains Event 9001 never holds: no path sets event 9001 before this row"}},
        FlagsCase{"event_cleared_on_every_path",
                  [](Files& s) {
                    TestOn(s, "Contains\tEvent\t9001");
                    Replace(s, kChapter, "Play\tBGM\tbgm_a", "Add\tEvent\t9001");
                    // The first row sets the event, but reply 1 takes it away again, and reply 1
                    // is the only way to row 10000120.
                    Replace(s, kChapter, "\tYes/No\t是/否", "\tYes/No\t是/否\tSub\tEvent\t9001");
                  },
                  {"chapters/chapter1.tsv:5: error: command1: Contains Event 9001 never holds: no path sets event 9001 before this row"}},
        FlagsCase{"stat_changed_that_nothing_reads",
                  [](Files& s) { Replace(s, kChapter, "Play\tEFM\tefm_b", "Add\tCharacter\t0,5"); },
                  {"chapters/chapter1.tsv:6: warning: character 0's stat is changed but nothing reads it (no condition, no Insert, no stat bar)"}},
        FlagsCase{"stat_tested_that_nothing_changes",
                  [](Files& s) { TestOn(s, "Less\tCharacter\t0,50"); },
                  {"chapters/chapter1.tsv:5: warning: character 0's stat is tested but nothing changes it (it stays 0)"}},
        FlagsCase{"comparison_of_two_stats",
                  [](Files& s) {
                    TestOn(s, "Bigger\tCharToChar\t0,1");
                    // Reply 1 gives character 0 a stat of 30, while character 1 arrives with 0
                    // from a fresh start or 40 from the checkpoint. So 30 against 0 holds and 30
                    // against 40 does not, and the comparison also counts as reading character 0's
                    // stat.
                    Replace(s, kChapter, "\tYes/No\t是/否", "\tYes/No\t是/否\tAdd\tCharacter\t0,30");
                    Replace(s, "tables/Checkpoint.tsv", "\t1\t50\n", "\t1\t40\n");
                  },
                  {}},
        FlagsCase{"stat_raised_past_the_test_by_the_reply",
                  [](Files& s) {
                    Replace(s, "tables/Checkpoint.tsv", "\t1\t50\n", "\t1\t20\n");
                    // The stat now arrives as 0 + 30 = 30 or 20 + 30 = 50, and 50 is just enough
                    // for the test of 50.
                    Replace(s, kChapter, "\tYes/No\t是/否", "\tYes/No\t是/否\tAdd\tCharacter\t1,30");
                  },
                  {}}),
    [](const auto& test) { return std::string(test.param.name); });

// A loop that raises a stat until a test lets play out: the loop is walked once, so the test meets the
// stat before and after one round.
TEST(StoryFlags, EachLoopIsWalkedOnce) {
  Files src = ValidSources();
  src[kChapter] =
      "num\tposition\ttype\tnextIndices\tcommand1\tparam1\tvalue1\tdelay\n"
      "10000100\tCenter\tBlank\t10000110\tNone\tNone\t\t0\n"
      "10000110\tCenter\tStat\t10000120\tAdd\tCharacter\t1,10\t0\n"
      "10000120\tCenter\tBlank\t10000130,10000110\tBiggerOrEqual\tCharacter\t1,20\t0\n"
      "10000130\tCenter\tBlank\t10000140,10000150\tBiggerOrEqual\tCharacter\t1,30\t0\n"
      "10000140\tCenter\tBlank\t0\tShow\tEnd\t8001\t0\n"
      "10000150\tCenter\tBlank\t0\tShow\tEnd\t8001\t0\n";
  // Leaves 0 as the only starting stat, so the numbers below come from the loop alone: 10 after
  // the first Add, 20 after the second.
  Replace(src, "tables/Checkpoint.tsv", "\t1\t50\n", "\t1\t0\n");
  const FlagsReport report = Analyse(src);
  ASSERT_TRUE(report.arrival.count(10000120));
  EXPECT_EQ(report.arrival.at(10000120).Stat(1), (StatRange{10, 20}));
  // The test of 20 lets only the second round through, so the 10 that also arrived at row 10000120
  // is gone here.
  EXPECT_EQ(DescribeState(report.arrival.at(10000130)),
            "events that may be set: none\nevents set on every path: none\nstats: character 1 20\n");
  std::vector<std::string> found;
  for (const Finding& f : report.findings) found.push_back(f.Text());
  // A stat of 20 fails the test of 30, which leaves 10000140 without a usable way in. Row 10000150
  // shows the same ending but lies on the failing branch, so it is not reported.
  EXPECT_EQ(found, (std::vector<std::string>{
                       "chapters/chapter1.tsv:5: error: command1: BiggerOrEqual Character 1,30 never holds: character 1's stat is 20 on arrival",
                       "chapters/chapter1.tsv:6: error: outcome Show End 8001 is reached only through conditions that never hold "
                       "(chapters/chapter1.tsv:5)"}));
}

}  // namespace
