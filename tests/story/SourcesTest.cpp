// Reading the text sources: errors that name file, line and column, and the bytes the sources become.
#include <gtest/gtest.h>

#include <ostream>

#include "StoryFixture.h"
#include "story/Sources.h"
#include "story/Tables.h"
#include "story/Tsv.h"

using namespace story;
using namespace story_test;

namespace {

const std::string kHeader = "num\tposition\ttype\tnextIndices\tcommand1\tselectIndexRandom\tdelay\tkor\n";

struct BadSource {
  const char* name;
  std::string file;  // relative to the sources folder
  std::string text;
  int line;
  int column;
  const char* expected;
};

// Test lists show the case by its name.
void PrintTo(const BadSource& c, std::ostream* os) { *os << c.name; }

class SourceErrors : public ::testing::TestWithParam<BadSource> {};

TEST_P(SourceErrors, NameTheLineTheColumnAndWhatWasExpected) {
  const BadSource& c = GetParam();
  TempDir dir;
  WriteFiles(dir.Path(), {{c.file, c.text}});
  try {
    LoadSources(dir.Path().string());
    FAIL() << "no error for " << c.name;
  } catch (const SourceError& e) {
    EXPECT_EQ(e.File(), dir / c.file);
    EXPECT_EQ(e.Line(), c.line) << e.what();
    EXPECT_EQ(e.Column(), c.column) << e.what();
    EXPECT_NE(e.Message().find(c.expected), std::string::npos) << e.what();
    // The printed form is the one editors jump to.
    EXPECT_EQ(std::string(e.what()).rfind(dir / c.file + ":" + std::to_string(c.line) + ":" + std::to_string(c.column) + ": ", 0), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Story, SourceErrors,
    ::testing::Values(
        // Columns count characters, not bytes: the Hangul cell before the bad one is five columns wide.
        BadSource{"misspelt command after Korean text", "chapters/chapter1.tsv",
                  "num\tkor\tcommand1\n10000100\t안녕하세요\tUnlok\n", 2, 16, "command1: expected one of None, Contains"},
        BadSource{"row kind that does not exist", "chapters/chapter1.tsv",
                  "# comment lines count\n" + kHeader + "10000100\tLeft\tDialog\n", 3, 15, "type: expected one of Blank"},
        BadSource{"successor list with a word", "chapters/chapter1.tsv",
                  kHeader + "10000100\tLeft\tBlank\t10000110,next\n", 2, 21, "expected a comma-separated list of integers"},
        BadSource{"negative successor", "chapters/chapter1.tsv",
                  kHeader + "10000100\tLeft\tBlank\t-5\n", 2, 21, "integers from 0 to 4294967295"},
        BadSource{"bool that is neither", "chapters/chapter1.tsv",
                  kHeader + "10000100\tLeft\tBlank\t\tNone\tyes\n", 2, 27, "selectIndexRandom: expected true or false"},
        BadSource{"decimal comma in a delay", "chapters/chapter1.tsv",
                  kHeader + "10000100\tLeft\tBlank\t\tNone\tfalse\t1,5\n", 2, 33, "delay: expected a decimal number"},
        BadSource{"unknown escape in a text", "chapters/chapter1.tsv",
                  kHeader + "10000100\tLeft\tBlank\t\tNone\tfalse\t1\tC:\\path\n", 2, 35, "expected \\t, \\n, \\r or \\\\ after a backslash"},
        BadSource{"more cells than the header", "tables/Events.tsv",
                  "num\tinformationCode\n9001\t1\t7\n", 2, 8, "expected at most 2 cells"},
        BadSource{"misspelt field in the header", "tables/Events.tsv",
                  "num\tinfomationCode\n9001\t1\n", 1, 5, "unknown field 'infomationCode'"},
        BadSource{"field named twice", "tables/Route.tsv",
                  "num\tchapter\tchapter\n", 1, 13, "named twice"},
        BadSource{"integer too large", "tables/Route.tsv",
                  "num\tchapter\n4000\t99999999999\n", 2, 6, "chapter: expected an integer"},
        BadSource{"no header at all", "tables/Route.tsv", "# only a comment\n\n", 2, 1, "expected a header row"},
        BadSource{"text that is not UTF-8", "tables/LanguageKOR.tsv",
                  "num\tkor\n1\tab\xff\n", 2, 5, "expected UTF-8"},
        BadSource{"chapter file outside 1 to 16", "chapters/chapter17.tsv", kHeader, 1, 1, "chapter1.tsv to chapter16.tsv"},
        BadSource{"table that does not exist", "tables/Achievments.tsv", "num\n", 1, 1, "expected the name of a shared table"}),
    [](const auto& test) {
      std::string n = test.param.name;
      for (char& ch : n) ch = std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
      return n;
    });

// The byte layouts of the tables, reached from the sources.
TEST(StoryBytes, SourcesBecomeTheExactLayouts) {
  TempDir dir;
  WriteFiles(dir.Path(), {
                             {"tables/LanguageKOR.tsv", "num\tkor\n7\t" + std::string(200, 'a') + "\n"},
                             {"tables/Checkpoint.tsv", "num\n7001\n"},
                             {"chapters/chapter1.tsv", "num\n10000100\n10000110\n"},
                         });
  auto files = CompileTables(LoadSources(dir.Path().string()));

  // A 200-byte text carries the two-byte length prefix 0xC8 0x01 (after num and the empty content).
  const auto& language = files.at("LanguageKOR.bytes");
  ASSERT_EQ(language.size(), 4u + 1u + 2u + 200u + 13u);
  EXPECT_EQ(language[4], 0x00);
  EXPECT_EQ(language[5], 0xC8);
  EXPECT_EQ(language[6], 0x01);
  EXPECT_EQ(language[7], 'a');

  // A checkpoint with three empty lists is 20 x 4 + 3 x 4 bytes.
  EXPECT_EQ(files.at("Checkpoint.bytes").size(), 92u);

  // A chat row with no successors and four empty values is 65 bytes; two rows end exactly after the second.
  EXPECT_EQ(files.at("ChatData1.bytes").size(), 2u * 65u);
  EXPECT_EQ(files.at("Chat1KOR.bytes").size(), 2u * (4u + 15u));

  // Every shared table is written, empty where the story has no rows, and nothing else.
  EXPECT_EQ(files.size(), 15u + 2u);
  EXPECT_TRUE(files.at("Timeline.bytes").empty());
}

TEST(StoryBytes, NamesAndNumbersMeanTheSame) {
  TempDir named, numbered;
  WriteFiles(named.Path(), {{"chapters/chapter1.tsv",
                             "num\tposition\ttype\tcommand1\tparam1\tvalue1\n"
                             "10000100\tright\tSELECT4\tContains\tCharToChar\tfree,One,BASIC,deluxe\n"
                             "10000110\tCentre\tNormalDialog_Focused\tParam\tNone\tFREE,BASIC\n"},
                            {"tables/Timeline.tsv", "num\ttype\n1\tEND\n"}});
  WriteFiles(numbered.Path(), {{"chapters/chapter1.tsv",
                                "num\tposition\ttype\tcommand1\tparam1\tvalue1\n"
                                "10000100\t2\t14\t1\t11\t0,1,2,4\n"
                                // Cost names only count on choice rows: elsewhere value1 is kept as written.
                                "10000110\t0\t11\t18\t0\tFREE,BASIC\n"},
                               {"tables/Timeline.tsv", "num\ttype\n1\t2\n"}});
  EXPECT_EQ(CompileTables(LoadSources(named.Path().string())), CompileTables(LoadSources(numbered.Path().string())));
}

TEST(StoryBytes, ColumnsInAnyOrderAndLeftOut) {
  TempDir a, b;
  WriteFiles(a.Path(), {{"tables/End.tsv", "num\tsubtitleCode\timageCode\tresetID\tbgm\n8001\t0\t5\t0\tbgm_x\n"}});
  WriteFiles(b.Path(), {{"tables/End.tsv", "# reordered, zero columns left out\nbgm\timageCode\tnum\n\nbgm_x\t5\t8001\n"}});
  EXPECT_EQ(CompileTables(LoadSources(a.Path().string())), CompileTables(LoadSources(b.Path().string())));
}

}  // namespace
