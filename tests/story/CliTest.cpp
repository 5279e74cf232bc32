// The `story` program itself: exit statuses and what it prints.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>

#include "StoryFixture.h"

using namespace story_test;

namespace {

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

Outcome Story(const TempDir& dir, const std::string& args) {
  const std::string out = dir / "stdout.txt", err = dir / "stderr.txt";
  std::string command = std::string(TL_BUILD_DIR) + "/bin/story " + args + " >'" + out + "' 2>'" + err + "'";
  int raw = std::system(command.c_str());
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, ReadFile(out), ReadFile(err)};
}

TEST(StoryProgram, BuildErrorNamesThePlaceAndFails) {
  TempDir dir;
  WriteFiles(dir.Path() / "src", {{"chapters/chapter1.tsv", "num\ttype\n10000100\tNormalDialogue\n"}});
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

  Replace(warned, "chapters/chapter1.tsv", "bgm_a", "bgm_zzz");
  WriteFiles(dir.Path() / "story", warned);
  Outcome bad = Story(dir, "lint --no-warnings --resources '" + dir / "Resources" + "' '" + dir / "story" + "'");
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.out.find("warning:"), std::string::npos) << bad.out;
  EXPECT_NE(bad.out.find("chapter1.tsv:3: error: command1 audio id 'bgm_zzz'"), std::string::npos) << bad.out;
  EXPECT_NE(bad.err.find("story lint: 1 error(s), 1 warning(s)"), std::string::npos) << bad.err;
}

TEST(StoryProgram, UnknownSubcommandIsRefused) {
  TempDir dir;
  Outcome r = Story(dir, "compile x y");
  EXPECT_NE(r.status, 0);
}

}  // namespace
