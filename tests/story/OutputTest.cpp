// Output folders appear whole or not at all; dump reads tables through the game's own loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "story/Commands.h"
#include "story/Dump.h"
#include "story/OutputFolder.h"
#include "StoryFixture.h"
#include "story/Tsv.h"

using namespace story;
using namespace story_test;
namespace fs = std::filesystem;

namespace {

size_t Leftovers(const fs::path& parent) {
  size_t n = 0;
  for (const auto& e : fs::directory_iterator(parent)) n += e.path().filename().string().find(".tmp-") != std::string::npos;
  return n;
}

TEST(StoryOutput, FailedBuildLeavesTheOldTables) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", ValidSources());
  ASSERT_EQ(Build(dir / "src", dir / "data", true), 0);
  Files before = ReadTree(dir / "data");

  // A fault in the last chapter line: the tables of the first lines must not reach the folder.
  Files broken = ValidSources();
  Replace(broken, "tables/Route.tsv", "4000\t1\t2\t4", "4001\t1\t2\t4");
  broken["chapters/chapter2.tsv"] = "num\ttype\n20000100\tNope\n";
  WriteFiles(dir.Path() / "src", broken);
  EXPECT_THROW(Build(dir / "src", dir / "data", true), SourceError);
  EXPECT_EQ(ReadTree(dir / "data"), before);
  EXPECT_EQ(Leftovers(dir.Path()), 0u);
}

TEST(StoryOutput, FolderIsReplacedWholeOnlyOnCommit) {
  TempDir dir;
  WriteFiles(dir.Path() / "data", {{"Old.bytes", "old"}, {"Route.bytes", "stale"}});
  {
    OutputFolder out(dir / "data", ".bytes");
    out.Write("Route.bytes", "new");
    EXPECT_EQ(ReadFile(dir.Path() / "data/Route.bytes"), "stale");  // nothing shows before the commit
  }
  EXPECT_EQ(ReadTree(dir / "data"), (Files{{"Old.bytes", "old"}, {"Route.bytes", "stale"}}));
  {
    OutputFolder out(dir / "data", ".bytes");
    out.Write("Route.bytes", "new");
    out.Commit();
  }
  EXPECT_EQ(ReadTree(dir / "data"), (Files{{"Route.bytes", "new"}}));
  EXPECT_EQ(Leftovers(dir.Path()), 0u);
}

// "data/" (as shells complete it) and "data/." name the folder itself, when it is made and when it is
// replaced.
TEST(StoryOutput, TrailingSlashNamesTheFolderItself) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", ValidSources());
  ASSERT_EQ(Build(dir / "src", dir / "data/", true), 0);
  Files built = ReadTree(dir / "data");
  ASSERT_TRUE(built.count("Route.bytes"));
  WriteFiles(dir.Path() / "data", {{"Stale.bytes", "old"}});
  ASSERT_EQ(Build(dir / "src", dir / "data/.", true), 0);
  EXPECT_EQ(ReadTree(dir / "data"), built);
  EXPECT_EQ(Leftovers(dir.Path()), 0u);
  EXPECT_EQ(Leftovers(dir.Path() / "data"), 0u);
}

TEST(StoryOutput, RefusesToReplaceAFolderOfOtherFiles) {
  TempDir dir;
  WriteFiles(dir.Path() / "home", {{"notes.txt", "mine"}});
  WriteFiles(dir.Path() / "src", ValidSources());
  EXPECT_THROW(Build(dir / "src", dir / "home", true), std::runtime_error);
  EXPECT_EQ(ReadTree(dir / "home"), (Files{{"notes.txt", "mine"}}));
  EXPECT_EQ(Leftovers(dir.Path()), 0u);
}

TEST(StoryDump, PrintsRegisteredRowsAndTheLoadersLog) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", {{"tables/Achievement.tsv",
                                   "num\timageCode\tinformationCode\texclusiveThumbnail\tdiscriptionCode\tHintCode\n"
                                   "3001\t1\t2\t3\t4\t5\n3001\t9\t9\t9\t9\t9\n3002\t0\t0\t0\t0\t7\n"}});
  // The repeated key is what the loader is shown with, so the build is told to write it.
  ASSERT_EQ(Build(dir / "src", dir / "data", true, {"", true}), 0);
  std::ostringstream rows, log;
  ASSERT_TRUE(DumpTable(dir / "data/Achievement.bytes", rows, log));
  // The second 3001 is rejected by the registry, as in the game.
  EXPECT_NE(log.str().find("Achievement : Aleady Exist ID : 3001"), std::string::npos) << log.str();
  EXPECT_NE(log.str().find("Achievement Complete : 3, 72"), std::string::npos) << log.str();
  auto doc = TsvDocument::Parse("dump", rows.str());
  ASSERT_EQ(doc.Rows().size(), 2u);
  EXPECT_EQ(doc.Rows()[0].cells[1].text, "1");
  EXPECT_EQ(doc.Rows()[1].cells[doc.IndexOf("HintCode")].text, "7");
}

TEST(StoryDump, ChapterTablesPrintFromTheChapterRegistries) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", ValidSources());
  ASSERT_EQ(Build(dir / "src", dir / "data", true), 0);
  std::ostringstream script, text, log;
  ASSERT_TRUE(DumpTable(dir / "data/ChatData1.bytes", script, log));
  ASSERT_TRUE(DumpTable(dir / "data/Chat1KOR.bytes", text, log));
  auto rows = TsvDocument::Parse("script", script.str());
  ASSERT_EQ(rows.Rows().size(), 6u);
  EXPECT_EQ(rows.Rows()[0].cells[rows.IndexOf("type")].text, "NormalDialog");  // with the sources' names
  EXPECT_EQ(rows.Rows()[1].cells[rows.IndexOf("nextIndices")].text, "10000120,0,10000130");
  auto texts = TsvDocument::Parse("text", text.str());
  ASSERT_EQ(texts.Rows().size(), 6u);
  EXPECT_EQ(texts.Rows()[0].cells[texts.IndexOf("eng")].text, "Hi");
}

TEST(StoryDump, RefusesFilesThatAreNoTable) {
  TempDir dir;
  WriteFiles(dir.Path(), {{"Stories.bytes", "x"}});
  std::ostringstream rows, log;
  EXPECT_FALSE(DumpTable(dir / "Stories.bytes", rows, log));
  EXPECT_NE(log.str().find("is not a table of the game"), std::string::npos);
}

}  // namespace
