// Lint of the collection rows: an achievement, history entry, side character or profile line that no
// unlock reaches, a hint never revealed, a history entry without its title text; silence on a fragment
// without chapters.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "StoryFixture.h"
#include "story/Lint.h"
#include "story/Resources.h"
#include "story/Sources.h"

using namespace story;
using namespace story_test;

namespace {

// Checks the lint findings about things a player collects, by taking one unlock or title out of a
// valid story and looking for the message this causes. LintFiles writes the changed sources and
// the valid resources to a temporary folder, loads both and returns the findings. The
// parameterised test searches them for the exact message and then compares level, file and line.
// The last test removes the chapter altogether and expects no complaint about missing unlocks.
const std::string kChapter = "chapters/chapter1.tsv";

std::vector<Finding> LintFiles(const Files& sources) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", sources);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  auto res = Resources::Load(dir / "Resources");
  // EXPECT rather than ASSERT, since ASSERT returns without a value and so cannot be used in a
  // function that returns one.
  EXPECT_TRUE(res.has_value());
  return Lint(LoadSources(dir / "src"), &*res);
}

struct CollectionCase {
  const char* name;
  std::function<void(Files&)> breakIt;
  // What makes an entry unreachable is an error; a hint that is never revealed is only a warning,
  // as the entry can still be unlocked.
  Finding::Level level;
  const char* expected;
  // Only the end of the path: the folder is temporary, so the test looks for this text within the
  // finding's full path.
  std::string file;  // the file the finding names
  int line;
};

// Lets GoogleTest name the case in its output instead of printing the struct's bytes.
void PrintTo(const CollectionCase& c, std::ostream* os) { *os << c.name; }

class CollectionLintFaults : public ::testing::TestWithParam<CollectionCase> {};

TEST_P(CollectionLintFaults, AreReportedWithTheirRow) {
  const CollectionCase& c = GetParam();
  Files src = ValidSources();
  c.breakIt(src);
  const std::vector<Finding> findings = LintFiles(src);
  std::string all;
  // Points into findings, which therefore has to stay alive and unchanged until the last check.
  const Finding* found = nullptr;
  for (const Finding& f : findings) {
    all += "  " + f.Text() + "\n";
    if (f.message == c.expected) found = &f;
  }
  // Must stop the test when nothing matched, since the lines below follow the pointer. The message
  // lists what was found instead.
  ASSERT_NE(found, nullptr) << "expected: " << c.expected << "\nfound:\n" << all;
  EXPECT_EQ(found->level, c.level);
  EXPECT_NE(found->at.file.find(c.file), std::string::npos) << found->at.file;
  EXPECT_EQ(found->at.line, c.line);
}

using L = Finding::Level;
INSTANTIATE_TEST_SUITE_P(
    Story, CollectionLintFaults,
    ::testing::Values(
        CollectionCase{"achievement_never_unlocked",
                       [](Files& s) { Replace(s, kChapter, "\tUnlock\tAchievement\t3001", "\tNone\tNone\t"); }, L::Error,
                       "achievement 3001 is never unlocked (no Unlock Achievement 3001 in any chapter)",
                       "Achievement.tsv", 2},
        CollectionCase{"achievement_hint_never_revealed",
                       [](Files& s) { Replace(s, kChapter, "\tUnlock\tAchievementHint\t3001", "\tNone\tNone\t"); },
                       L::Warning,
                       "the hint of achievement 3001 is never revealed (no Unlock AchievementHint); its cell shows "
                       "\"??\" until it is unlocked",
                       "Achievement.tsv", 2},
        CollectionCase{"history_never_unlocked",
                       [](Files& s) { Replace(s, kChapter, "\tUnlock\tHistory\t5001", "\tNone\tNone\t"); }, L::Error,
                       "history 5001 is never unlocked (no Unlock History 5001 in any chapter)", "History.tsv", 2},
        CollectionCase{"history_hint_never_revealed",
                       [](Files& s) { Replace(s, kChapter, "\tUnlock\tHistoryHint\t5001", "\tNone\tNone\t"); },
                       L::Warning,
                       "the hint of history 5001 is never revealed (no Unlock HistoryHint); its slot shows \"???\" "
                       "until it is unlocked",
                       "History.tsv", 2},
        CollectionCase{"history_without_its_title_text",
                       [](Files& s) { Replace(s, "tables/LanguageKOR.tsv", "5001\thistory", "5009\thistory"); },
                       L::Error, "history 5001 has no title: no row of LanguageKOR has its key", "History.tsv", 2},
        CollectionCase{"side_character_never_unlocked",
                       [](Files& s) { Replace(s, kChapter, "\tUnlock\tCharacter\t1", "\tNone\tNone\t"); }, L::Error,
                       "character 1 stays \"???\" in the character list: no Unlock Character 1 in any chapter",
                       "Character.tsv", 3},
        CollectionCase{"profile_line_never_unlocked",
                       [](Files& s) {
                         s["tables/Information.tsv"] = "num\tcontent\tCharacter\ttype\ticonCode\n2001\t1\t1\t1\t0\n";
                       },
                       L::Error, "profile line 2001 is never unlocked (no Unlock CharacterInfo 2001 in any chapter)",
                       "Information.tsv", 2},
        CollectionCase{"profile_line_of_an_unlisted_character",
                       [](Files& s) {
                         // Changes the second cell from 1 to 3, which takes character 1 out of the
                         // character list while its row stays in the table.
                         Replace(s, "tables/Character.tsv", "1\t1\t1\t1\t1\n", "1\t3\t1\t1\t1\n");
                         s["tables/Information.tsv"] = "num\tcontent\tCharacter\ttype\ticonCode\n2001\t1\t1\t1\t0\n";
                         Replace(s, kChapter, "\tUnlock\tHistoryHint\t5001", "\tUnlock\tCharacterInfo\t2001");
                       },
                       L::Warning,
                       "profile line 2001 belongs to character 1, whom the character list does not show",
                       "Information.tsv", 2}));

TEST(CollectionLint, AFragmentWithoutChaptersIsNotAskedForUnlocks) {
  Files src = ValidSources();
  // Without the chapter no unlock exists anywhere, so each achievement and history entry would be
  // reported if the lint did not hold back for a partial story.
  src.erase(kChapter);
  // Other findings are allowed; only those with the words "never unlocked" count against the
  // fragment.
  for (const Finding& f : LintFiles(src))
    EXPECT_EQ(f.message.find("never unlocked"), std::string::npos) << f.Text();
}

}  // namespace
