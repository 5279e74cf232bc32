// The `story` program itself: exit statuses and what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "StoryFixture.h"

using namespace story_test;

namespace {

// Runs the built story program through the shell and checks its exit status and both output
// streams. Each test writes its sources into a temporary folder and calls Story, which returns the
// status and the captured texts as one Outcome. Findings of lint and flags are looked for in
// standard output, while their summaries and the messages of refused commands are looked for in
// standard error. Several tests run the program more than once on the same folder, so later runs
// depend on what earlier ones wrote.
struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The arguments go to the shell as they are, so callers put quotes round their paths. Each run
// overwrites the two capture files; the texts are read at once, so an earlier Outcome stays valid.
Outcome Story(const TempDir& dir, const std::string& args) {
  const std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::string command = std::string(TL_BUILD_DIR) + "/bin/story " + args + " >'" + out + "' 2>'" + err + "'";
  int raw = std::system(command.c_str());
  // std::system returns a wait status, not the exit code, so it has to be unpacked. A program
  // ended by a signal gives -1, which cannot be taken for an expected 0 or 1.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

TEST(StoryProgram, BuildErrorNamesThePlaceAndFails) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", {{"chapters/chapter1.tsv", "num\ttype\n10000100\tNormalDialogue\n"}});
  // The / of TempDir binds tighter than +, so each path is put together before it is joined to the
  // quotes.
  Outcome r = Story(dir, "build '" + dir / "src" + "' '" + dir / "data" + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir / "src/chapters/chapter1.tsv:2:10: type: expected one of Blank, NormalDialog"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
}

TEST(StoryProgram, BuildRefusesAStoryWithLintErrors) {
  TempDir dir;
  Files src = ValidSources();
  Replace(src, "tables/Route.tsv", "4000\t1\t2\t4", "4000\t1\t2");
  WriteFiles(dir.Path() / "src", src);
  Outcome r = Story(dir, "build '" + dir / "src" + "' '" + dir / "data" + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find(dir / "src/tables/Route.tsv:2: error: row has 3 of 4 cells: a tab lost?"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("story build: 1 lint error(s); the game cannot play this story, nothing written"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.Path() / "data"));
  // The same faulty sources as before; only the option makes the difference between status 1 with
  // no folder and status 0 with tables.
  Outcome forced = Story(dir, "build --quiet --allow-errors '" + dir / "src" + "' '" + dir / "data" + "'");
  EXPECT_EQ(forced.status, 0) << forced.err;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "data/Route.bytes"));
}

TEST(StoryProgram, LintStatusFollowsErrorsNotWarnings) {
  TempDir dir;
  Files warned = ValidSources();
  Replace(warned, "chapters/chapter1.tsv", "Play\tEFM\tefm_b", "Stop\tEFM\tefm_b");
  WriteFiles(dir.Path() / "story", warned);
  WriteFiles(dir.Path() / "Resources", ValidResources());
  Outcome ok = Story(dir, "lint --resources '" + dir / "Resources" + "' '" + dir / "story" + "'");
  EXPECT_EQ(ok.status, 0) << ok.out << ok.err;
  EXPECT_NE(ok.out.find("chapter1.tsv:6: warning: command1: Stop with EFM does nothing"), std::string::npos) << ok.out;

  // Edits the sources that already hold the warning, so the second run has one error and one
  // warning.
  Replace(warned, "chapters/chapter1.tsv", "bgm_a", "bgm_zzz");
  WriteFiles(dir.Path() / "story", warned);
  Outcome bad = Story(dir, "lint --no-warnings --resources '" + dir / "Resources" + "' '" + dir / "story" + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out.find("warning:"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("chapter1.tsv:3: error: command1 audio id 'bgm_zzz'"), std::string::npos) << bad.out;
  // The option hides the warning's line but not its count: the summary still gives 1 warning.
  EXPECT_NE(bad.err.find("story lint: 1 error(s), 1 warning(s)"), std::string::npos) << bad.err;
}

// The writer's commands from the command line: their statuses and what they print where.
TEST(StoryProgram, WriterCommandsRunWithTheirOptions) {
  TempDir dir;
  Files src = ValidSources();
  // Makes the condition ask for event 9001, which no row of the story sets, so it can never hold.
  Replace(src, "chapters/chapter1.tsv", "BiggerOrEqual\tCharacter\t1,50", "Contains\tEvent\t9001");
  WriteFiles(dir.Path() / "story", src);
  std::string story = "'" + dir / "story" + "'";

  Outcome flags = Story(dir, "flags --at 10000120 " + story);
  EXPECT_EQ(flags.status, 1) << flags.err;
  EXPECT_NE(flags.out.find("chapter1.tsv:5: error: command1: Contains Event 9001 never holds"), std::string::npos) << flags.out;
  EXPECT_NE(flags.out.find("row 10000120: \nevents that may be set: none\n"), std::string::npos) << flags.out;
  EXPECT_NE(flags.err.find("story flags: 1 error(s), 1 warning(s)"), std::string::npos) << flags.err;

  Outcome stats = Story(dir, "stats --json " + story);
  EXPECT_EQ(stats.status, 0) << stats.err;
  EXPECT_NE(stats.out.find("\"name\": \"chapter 1\""), std::string::npos) << stats.out;

  const std::string po = "'" + dir / "cns.po" + "'";
  // Import needs the note column, which hand-written sources may leave out: refused, nothing written.
  Outcome noNotes = Story(dir, "export-translation --lang cns --story " + story + " " + po);
  EXPECT_EQ(noNotes.status, 0) << noNotes.err;
  // Taken after the export and before the import, so the comparison below shows that the refused
  // import touched no source file.
  const Files before = ReadTree(dir.Path() / "story");
  Outcome refused = Story(dir, "import-translation --story " + story + " " + po);
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("chapter1.tsv: no content column in the header; add it to take the translation"), std::string::npos) << refused.err;
  EXPECT_EQ(ReadTree(dir.Path() / "story"), before);
  // Decompiled sources have every column.
  ASSERT_EQ(Story(dir, "build --quiet " + story + " '" + dir / "data" + "'").status, 0);
  ASSERT_EQ(Story(dir, "decompile '" + dir / "data" + "' '" + dir / "full" + "'").status, 0);
  story = "'" + dir / "full" + "'";
  Outcome out = Story(dir, "export-translation --lang cns --story " + story + " " + po);
  EXPECT_EQ(out.status, 0) << out.err;
  EXPECT_NE(ReadFile(dir.Path() / "cns.po").find("msgstr \"你好\""), std::string::npos);
  Outcome in = Story(dir, "import-translation --story " + story + " " + po);
  EXPECT_EQ(in.status, 0) << in.err;
  // Importing what was just exported is a round trip, so no text may count as changed.
  EXPECT_NE(in.err.find("story import-translation: 0 cns texts changed, "), std::string::npos) << in.err;
  // The file was exported as cns, so asking for eng must fail rather than put Chinese text into
  // another language's column.
  Outcome wrong = Story(dir, "import-translation --lang eng --story " + story + " " + po);
  EXPECT_EQ(wrong.status, 1);
  EXPECT_NE(wrong.err.find("holds cns texts, not eng"), std::string::npos) << wrong.err;
}

TEST(StoryProgram, UnknownSubcommandIsRefused) {
  TempDir dir;
  Outcome r = Story(dir, "compile x y");
  EXPECT_NE(r.status, 0);
}

}  // namespace
