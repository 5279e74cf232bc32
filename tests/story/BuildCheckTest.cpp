// A build refuses a story the game cannot play; decompile never writes over sources it did not write.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <ostream>

#include "story/Commands.h"
#include "story/SourceChecks.h"
#include "story/Sources.h"
#include "StoryFixture.h"

using namespace story;
using namespace story_test;
namespace fs = std::filesystem;

namespace {

const std::string kChapter = "chapters/chapter1.tsv";

std::string Describe(const std::vector<Finding>& findings) {
  std::string out;
  for (const auto& f : findings) out += "  " + f.Text() + "\n";
  return out.empty() ? "  (nothing)\n" : out;
}

// The line of the fixture chapter that starts with `num`, as it is written.
std::string RowOf(const Files& src, const std::string& num) {
  const std::string& text = src.at(kChapter);
  // The newline before and the tab after make sure that num is matched as a whole first cell, not
  // inside another cell such as a successor. The row must exist and must not be the first line of
  // the text.
  size_t at = text.find("\n" + num + "\t") + 1;
  // The length takes in the closing newline, so the row can be appended to the chapter as a
  // complete line.
  return text.substr(at, text.find('\n', at) - at + 1);
}

struct BuildFault {
  const char* name;
  // Gets a fresh copy of the valid sources for each case, so faults do not add up. The expected
  // message is compared in full, and file is relative to the source folder.
  std::function<void(Files& src)> breakIt;
  const char* expected;
  const char* file;
  int line;
};

// GoogleTest finds this by name and prints the case's name in its output instead of the raw bytes
// of the struct.
void PrintTo(const BuildFault& c, std::ostream* os) { *os << c.name; }

class StoryBuildRefuses : public ::testing::TestWithParam<BuildFault> {};

TEST_P(StoryBuildRefuses, AFaultWithItsPlaceAndWritesNothing) {
  const BuildFault& c = GetParam();
  TempDir dir;
  Files src = ValidSources();
  c.breakIt(src);
  WriteFiles(dir.Path() / "src", src);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  auto resources = Resources::Load(dir / "Resources");
  ASSERT_TRUE(resources.has_value());

  auto findings = LintSources(dir / "src", LoadSources(dir / "src"), &*resources);
  const std::string file = dir / ("src/" + std::string(c.file));
  bool found = false;
  for (const auto& f : findings) {
    // Level, message, file and line must match in one finding; the right message at the wrong row
    // does not count.
    found = found || (f.level == Finding::Level::Error && f.message == c.expected && f.at.file == file && f.at.line == c.line);
  }
  EXPECT_TRUE(found) << "expected '" << c.expected << "' at " << c.file << ":" << c.line << ", got:\n" << Describe(findings);

  EXPECT_EQ(Build(dir / "src", dir / "data", true, {dir / "Resources", false}), 1);
  // The refusal comes before the output folder is even created, so no half-written set of tables
  // is left behind.
  EXPECT_FALSE(fs::exists(dir.Path() / "data"));
  // Asked for, the tables are written all the same.
  EXPECT_EQ(Build(dir / "src", dir / "data", true, {dir / "Resources", true}), 0);
  EXPECT_TRUE(fs::exists(dir.Path() / "data/ChatData1.bytes"));
}

INSTANTIATE_TEST_SUITE_P(
    Story, StoryBuildRefuses,
    ::testing::Values(
        BuildFault{"tab_lost_inside_a_row",
                   [](Files& s) { Replace(s, kChapter, "\tclip_a\tclip_a\tclip_a", "\tclip_a clip_a\tclip_a"); },
                   "row has 21 of 22 cells: a tab lost?", "chapters/chapter1.tsv", 7},
        BuildFault{"trailing_cells_lost",
                   [](Files& s) { Replace(s, "tables/Route.tsv", "4000\t1\t2\t4", "4000\t1\t2"); },
                   "row has 3 of 4 cells: a tab lost?", "tables/Route.tsv", 2},
        BuildFault{"row_id_given_twice", [](Files& s) { s[kChapter] += RowOf(s, "10000150"); },
                   "ChatData1: num 10000150 is given twice; the game keeps only the first", "chapters/chapter1.tsv", 9},
        BuildFault{"successor_names_no_row",
                   [](Files& s) { Replace(s, kChapter, "10000140\tPlay\tEFM", "10000999\tPlay\tEFM"); },
                   "successor 10000999 names no row", "chapters/chapter1.tsv", 6},
        BuildFault{"sprite_the_resources_lack",
                   [](Files& s) { Replace(s, "tables/SourceList.tsv", "Images/pic", "Images/missing"); },
                   "Image 'Images/missing': no sprite 'missing' in the resources", "tables/SourceList.tsv", 3}));

TEST(StoryBuild, WarningsDoNotStopIt) {
  TempDir dir;
  Files src = ValidSources();
  Replace(src, kChapter, "Play\tEFM\tefm_b", "Stop\tEFM\tefm_b");  // does nothing: a warning
  WriteFiles(dir.Path() / "src", src);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  EXPECT_EQ(Build(dir / "src", dir / "data", true, {dir / "Resources", false}), 0);
  EXPECT_TRUE(fs::exists(dir.Path() / "data/ChatData1.bytes"));
}

class StoryDecompileTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFiles(dir_.Path() / "src", ValidSources());
    // A failed assertion here keeps the test body from running, so the tests can rely on the
    // tables being there.
    ASSERT_EQ(Build(dir_ / "src", dir_ / "data", true), 0);
  }
  TempDir dir_;
};

TEST_F(StoryDecompileTarget, RefusesAFolderWithFilesItDidNotWrite) {
  WriteFiles(dir_.Path() / "out", {{"notes.txt", "mine"}});
  // The inner catch checks the text and throws again, because EXPECT_THROW sees only the type of
  // the exception.
  EXPECT_THROW(
      {
        try {
          Decompile(dir_ / "data", dir_ / "out");
        } catch (const std::runtime_error& e) {
          EXPECT_NE(std::string(e.what()).find("holds notes.txt, which this tool did not write"), std::string::npos) << e.what();
          throw;
        }
      },
      std::runtime_error);
  EXPECT_EQ(ReadTree(dir_ / "out"), (Files{{"notes.txt", "mine"}}));
  // Hand-written sources (no decompile mark) are not written over either.
  EXPECT_THROW(Decompile(dir_ / "data", dir_ / "src"), std::runtime_error);
  EXPECT_EQ(ReadTree(dir_ / "src"), ValidSources());
}

TEST_F(StoryDecompileTarget, ReplacesItsOwnFolderWhole) {
  ASSERT_EQ(Decompile(dir_ / "data", dir_ / "out"), 0);
  // The reference for the comparison at the end: equal trees mean that the extra chapter is gone
  // and the other files came out the same.
  const Files first = ReadTree(dir_ / "out");
  // A chapter decompiled earlier that the tables no longer hold goes, rather than lingering among new sources.
  WriteFiles(dir_.Path() / "out", {{"chapters/chapter7.tsv", "# Chapter 7 (written by story decompile)\nnum\n70000100\n"}});
  ASSERT_EQ(Decompile(dir_ / "data", dir_ / "out"), 0);
  EXPECT_EQ(ReadTree(dir_ / "out"), first);
}

}  // namespace
