// `story generate`: a chapter drawn from a seed builds, lints clean, is the same for the same seed, and the
// game plays it from its first row to its ending.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "story/Commands.h"
#include "story/Generate.h"
#include "story/Sources.h"
#include "data/Table.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "support/GameRun.h"
#include "support/SaveFolder.h"

namespace {

namespace fs = std::filesystem;

// Takes a generated chapter through the tool chain: GenerateCommand writes a chapter source into a
// story folder, Build turns the sources into table files, and lint or the game itself then judges
// the result. The tests work on a copy of the sample story in a temporary folder, so the generator
// finds the tables it needs and the real sources stay untouched. Where no chapter number is set in
// the options, the chapter written is 99.
class GenerateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tl-generate-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and pattern holds the real folder name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    story_ = folder_ / "story";
    fs::copy(fs::path(TL_SOURCE_DIR) / "content" / "story", story_, fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code error;
    // After a failure the folder stays, so the generated chapter and its tables can be looked at.
    if (!HasFailure()) fs::remove_all(folder_, error);
  }
  static std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  fs::path Chapter() const { return story_ / "chapters" / "chapter99.tsv"; }

  fs::path folder_, story_;
};

TEST_F(GenerateTest, AGeneratedChapterBuildsAndLintsCleanForEverySeed) {
  for (uint32_t seed : {1u, 7u, 12345u}) {
    SCOPED_TRACE(seed);
    // The command refuses to replace a chapter, so the one from the previous seed has to go first.
    // On the first pass there is nothing to remove, which is not an error.
    fs::remove(Chapter());
    story::GenerateOptions options;
    options.out = story_.string();
    options.rows = 60;
    options.seed = seed;
    ASSERT_EQ(story::GenerateCommand(options), 0);
    const std::string first = Read(Chapter());
    // The same seed writes the same chapter.
    EXPECT_EQ(story::GenerateChapter(story::LoadSources(story_.string()), 99, 60, seed), first);
    // Every kind the generator makes is there.
    for (const char* kind : {"\tNormalDialog\t", "\tSelect\t", "\tBiggerOrEqual\tCharacter\t", "\tContains\tEvent\t",
                             "\tShow\tEnd\t", "\tAdd\tCharacter\t"})
      EXPECT_NE(first.find(kind), std::string::npos) << kind;
    // Two of the file's lines are not rows. The generator may run up to four rows over the 60
    // asked for, so 62 to 66 line ends pass.
    const auto rows = std::count(first.begin(), first.end(), '\n') - 2;
    EXPECT_GE(rows, 60);
    EXPECT_LE(rows, 64);

    // A data folder for each seed, so tables left by an earlier seed can't satisfy the checks
    // below.
    const fs::path data = folder_ / ("data-" + std::to_string(seed));
    ASSERT_EQ(story::Build(story_.string(), data.string(), true), 0);
    EXPECT_TRUE(fs::exists(data / "ChatData99.bytes"));
    EXPECT_TRUE(fs::exists(data / "Chat99KOR.bytes"));
    // Clean: no error and no warning.
    testing::internal::CaptureStdout();
    const int lint = story::LintCommand(story_.string(), std::string(TL_BUILD_DIR) + "/Resources", true, false);
    // Taken before the checks, because stdout stays captured until this call; the text is also
    // what a failure prints.
    const std::string said = testing::internal::GetCapturedStdout();
    EXPECT_EQ(lint, 0) << said;
    EXPECT_EQ(said.find("warning"), std::string::npos) << said;
  }
}

TEST_F(GenerateTest, ItNeverReplacesAChapterAndNeedsTheStorysTables) {
  story::GenerateOptions options;
  options.out = story_.string();
  options.chapter = 1;
  const std::string before = Read(story_ / "chapters" / "chapter1.tsv");
  EXPECT_EQ(story::GenerateCommand(options), 1);
  // A status of 1 is not enough: the existing chapter must also be unchanged byte for byte.
  EXPECT_EQ(Read(story_ / "chapters" / "chapter1.tsv"), before);
  options.out = (folder_ / "empty").string();
  EXPECT_EQ(story::GenerateCommand(options), 1);
  EXPECT_FALSE(fs::exists(folder_ / "empty" / "chapters"));
  // Called directly, the generator reports a refusal by throwing, where the command returns 1.
  EXPECT_THROW(story::GenerateChapter(story::LoadSources(story_.string()), 17, 20, 1), std::runtime_error);
}

TEST_F(GenerateTest, TheGamePlaysAGeneratedChapterToItsEnding) {
  story::GenerateOptions options;
  options.out = story_.string();
  options.rows = 40;
  options.seed = 3;
  ASSERT_EQ(story::GenerateCommand(options), 0);
  const fs::path data = folder_ / "data";
  ASSERT_EQ(story::Build(story_.string(), data.string(), true), 0);

  // A saved game that stands at the chapter's first row.
  const fs::path saves = folder_ / "saves";
  fs::create_directories(saves);
  engine::SaveFile::CloseAll();
  // The save is written by this process and read by the game's, so the default folder is pointed
  // at saves for the moment and put back below.
  engine::SaveSettings::Default() = engine::SaveSettings{};
  engine::SaveSettings::Default().folder = saves.string();
  vask::util::DataManager::ResetForTests();
  vask::util::DataManager::InitDefualtES3Setting();
  // Gives 990000100, the id of chapter 99's first row, which still fits in 32 bits.
  vask::util::DataManager::SetId(99 * 10000000 + 100);
  vask::util::DataManager::SaveGameDataToAutoSavedGameData();
  // The file is closed and the state dropped before the game starts, so the game is the one that
  // has the save open.
  engine::SaveFile::CloseAll();
  vask::util::DataManager::ResetForTests();
  engine::SaveSettings::Default() = engine::SaveSettings{};

  // The game gets the folder built above as its tables; the build's own data is not where chapter
  // 99 was written.
  const testsupport::GameRun run = testsupport::Play(saves.string(), "--autoplay 5 --frames 40000 --lang en_US", data.string());
  ASSERT_EQ(run.status, 0);
  ASSERT_FALSE(run.lines.empty());
  EXPECT_EQ(run.lines.front(), "[chapter 99]");
  EXPECT_NE(std::find(run.lines.begin(), run.lines.end(), "A generated chapter"), run.lines.end());
  EXPECT_NE(std::find_if(run.lines.begin(), run.lines.end(),
                         [](const std::string& l) { return l.rfind("[choice] ", 0) == 0; }),
            run.lines.end());
  // It ends with the chapter's ending.
  EXPECT_EQ(run.lines.back().rfind("[ending] ", 0), 0u) << run.lines.back();
}

}  // namespace
