// Decompiling tables and building the sources again gives the same bytes.
#include <gtest/gtest.h>

#include <filesystem>

#include "story/Commands.h"
#include "StoryFixture.h"
#include "story/Sources.h"
#include "story/Tables.h"

using namespace story;
using namespace story_test;
namespace fs = std::filesystem;

namespace {

// Builds `src` into a data folder, decompiles that into new sources, builds those and compares. Stories
// the game cannot play are built too: the round trip must hold for any tables.
void ExpectRoundTrip(const std::string& src) {
  TempDir work;
  const BuildChecks anyStory{"", true};
  ASSERT_EQ(Build(src, work / "data", true, anyStory), 0);
  ASSERT_EQ(Decompile(work / "data", work / "src"), 0);
  ASSERT_EQ(Build(work / "src", work / "data2", true, anyStory), 0);
  Files first = ReadTree(work / "data"), second = ReadTree(work / "data2");
  ASSERT_EQ(first.size(), second.size());
  for (const auto& [name, bytes] : first) {
    ASSERT_TRUE(second.count(name)) << name;
    EXPECT_TRUE(bytes == second[name]) << name << " differs after decompile and build";
  }
  // Decompiling again gives the same text: the sources are stable, so diffs stay small.
  ASSERT_EQ(Decompile(work / "data2", work / "src2"), 0);
  EXPECT_EQ(ReadTree(work / "src"), ReadTree(work / "src2"));
}

TEST(StoryRoundTrip, SampleStoryIsByteIdentical) {
  const std::string sample = std::string(TL_SOURCE_DIR) + "/content/story";
  ASSERT_TRUE(fs::is_directory(sample));
  ExpectRoundTrip(sample);
}

TEST(StoryRoundTrip, AwkwardValuesSurvive) {
  TempDir dir;
  WriteFiles(dir.Path(), {
      {"tables/LanguageKOR.tsv",
       "num\tcontent\tkor\teng\tcns\n"
       // tab, line break, backslash and carriage return inside texts; blanks at both ends; a "#" that is no comment
       "1\tnote\ta\\tb\tline one\\nline two\t\\\\server\\\\share\n"
       "2\t  padded  \t#hash\tend\\r\t<i>a</i>/b\n"
       "-3\t\t\t\t\n"},
      {"tables/SettingValue.tsv",
       "num\tkey\tintValue\tfloatValue\tstringValue\n"
       "1\tCHAT_SPEED\t-2147483648\t0.1\tx\n"
       "2\tTINY\t2147483647\t1e-07\t\n"
       "3\tNEGATIVE_ZERO\t0\t-0\t\n"
       "4\tHUGE\t0\t3.4028235e+38\t\n"},
      {"tables/Notification.tsv", "num\ticonCode\tcontentCodes\n1\t0\t-1,0,2147483647\n2\t0\t\n"},
      {"tables/Checkpoint.tsv", "num\tevents\tcharaterDisable\n7001\t4294967295,0,1\t\n"},
      {"chapters/chapter2.tsv",
       "num\tposition\ttype\tselectIndexRandom\tnextIndices\tcommand1\tparam1\tvalue1\tcommand2\tparam2\tvalue2\tdelay\tkor\n"
       // kinds and commands without a name are kept as numbers
       "20000100\t-1\t42\ttrue\t20000110,20000120\t99\t-7\tvalue\t0\t0\t\t2.5\tx\n"
       // cost lists: names, numbers with blanks, and numbers no name stands for
       "20000110\tRight\tSelect\tfalse\t20000120,0,20000120\tNone\tNone\tFREE,DELUXE\tAdd\tCharacter\t1, 5\t0.333\ta/b\n"
       "20000120\tRight\tSelect3\tfalse\t\tNone\tNone\t0, 2,9\tNone\tNone\t\t0\t\n"
       "20000130\tLeft\tSelect1\tfalse\t\tNone\tNone\t1,2\tNone\tNone\t\t0\t\n"},
  });
  ExpectRoundTrip(dir.Path().string());
}

}  // namespace
