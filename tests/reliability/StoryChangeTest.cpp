// The real game on a story built by the story tool, saved mid-chapter, then started on a rebuilt story
// that no longer has the saved row, or whose chapter has no row to start from.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

#include "GameProcess.h"
#include "SavedGame.h"

namespace reliability {
namespace {

namespace fs = std::filesystem;

size_t Occurrences(const std::string& text, const std::string& needle) {
  size_t n = 0;
  for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++n;
  return n;
}

class StoryChangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(BuildDir()) / "test-tmp" /
              ("story-change-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "save");
    fs::copy(fs::path(TL_SOURCE_DIR) / "content" / "story", folder_ / "src", fs::copy_options::recursive);
  }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(folder_, ec);
  }

  // `story build` of the sources as they are now, into a data folder of that name.
  std::string Build(const std::string& name, bool allowErrors = false) {
    const std::string out = (folder_ / name).string();
    std::vector<std::string> args = {"build", "--quiet", (folder_ / "src").string(), out};
    if (allowErrors) args.emplace_back("--allow-errors");
    Outcome built = GameProcess(StoryBinary(), args).Run(120);
    EXPECT_EQ(built.status, 0) << built.out << built.err;
    return out;
  }
  Outcome Play(const std::string& tables, int frames) {
    return GameProcess(GameBinary(), {"--headless", "--data-dir", (folder_ / "save").string(), "--resources",
                                      BuildDir() + "/Resources", "--data", tables, "--fixed-dt", "0.05", "--autoplay",
                                      "3", "--frames", std::to_string(frames)})
        .Run(120);
  }
  // The log of the runs so far, and the part a run added to it.
  std::string Log() const { return ReadText(folder_ / "save" / "threadlight.log"); }
  void RewriteChapter(int chapter, const std::string& from, const std::string& to) {
    const fs::path file = folder_ / "src" / "chapters" / ("chapter" + std::to_string(chapter) + ".tsv");
    std::string text = ReadText(file);
    ASSERT_NE(text.find(from), std::string::npos) << from;
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
  }

  fs::path folder_;
};

TEST_F(StoryChangeTest, ASavedRowTheRebuiltStoryRenumberedResumesAtTheNewestShownRowWithEverythingKept) {
  const std::string first = Build("data1");
  Outcome played = Play(first, 600);
  ASSERT_EQ(played.status, 0) << played.err;
  const Saved before = ReadSaved(folder_ / "save");
  ASSERT_TRUE(before.present);
  ASSERT_GT(before.chatId % 10000000, 100) << "the run should stop mid-chapter";
  std::vector<int> shown;
  for (int id : before.rows)
    if (id != before.chatId) shown.push_back(id);
  ASSERT_FALSE(shown.empty());
  const std::set<std::string> progress = SavedKeys(folder_ / "save" / "AutoSavedGameData.bytes");
  const std::set<std::string> collections = SavedKeys(folder_ / "save" / "CollectableItemData.bytes");

  // The writer renumbers the saved row (and every successor that named it) and ships the story again.
  const std::string saved = std::to_string(before.chatId);
  RewriteChapter(before.chatId / 10000000, saved, std::to_string(before.chatId + 5));
  const std::string second = Build("data2");
  const size_t logged = Log().size();
  Outcome again = Play(second, 200);
  ASSERT_EQ(again.status, 0) << again.err;
  const std::string log = Log().substr(logged);

  const std::string resumed = std::to_string(shown.back());
  EXPECT_NE(log.find("ChatData ID: " + saved + " is no longer in the story; play goes on at " + resumed),
            std::string::npos)
      << log;
  // Play went on there (shown once more), not at a new game's first row, and nothing was reset.
  const size_t shownFirst = log.rfind("ChatData ID: ", log.find(" ,TYPE:"));
  ASSERT_NE(shownFirst, std::string::npos) << log;
  EXPECT_EQ(log.substr(shownFirst, 13 + resumed.size() + 7), "ChatData ID: " + resumed + " ,TYPE:");
  if (shown.back() != 10000100) {
    EXPECT_EQ(log.find("ChatData ID: 10000100 ,"), std::string::npos);
  }
  const Saved after = ReadSaved(folder_ / "save");
  EXPECT_GE(after.timeline, before.timeline);
  const std::set<std::string> progressAfter = SavedKeys(folder_ / "save" / "AutoSavedGameData.bytes");
  const std::set<std::string> collectionsAfter = SavedKeys(folder_ / "save" / "CollectableItemData.bytes");
  for (const std::string& key : progress) EXPECT_TRUE(progressAfter.count(key)) << key;
  for (const std::string& key : collections) EXPECT_TRUE(collectionsAfter.count(key)) << key;
  EXPECT_EQ(log.find("Broken"), std::string::npos) << "the save is not broken";
}

// A chapter whose table holds no row at all, or lacks the row a new game starts at: one clear line, and the
// player is back on the title instead of an empty chat that waits for ever.
TEST_F(StoryChangeTest, AChapterWithoutARowToStartFromSaysSoOnceAndGoesBackToTheTitle) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& tables)> spoil;
  } cases[] = {
      {"an empty first chapter table",
       [](const fs::path& tables) { std::ofstream(tables / "ChatData1.bytes", std::ios::trunc); }},
      {"no first row", [](const fs::path&) {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_ / "save");
    fs::create_directories(folder_ / "save");
    const bool noFirstRow = std::string(c.what) == "no first row";
    // The story tool refuses such a story (its endings and checkpoints name the row); shipped anyway.
    if (noFirstRow) RewriteChapter(1, "\n10000100\t", "\n10000101\t");
    const std::string tables = Build(noFirstRow ? "data-nofirst" : "data-empty", noFirstRow);
    c.spoil(tables);
    // Autoplay taps the title again whenever it is back: each try ends the same way, with its one line.
    Outcome r = Play(tables, 500);
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = Log();
    const size_t tries = Occurrences(log, "DoOnCallBackChapterLoad");
    const size_t lines = Occurrences(
        log, "[error] ChatData ID: 10000100, the first row of chapter 1, is not in the story: there is nothing to play");
    EXPECT_GE(tries, 1u);
    EXPECT_EQ(lines, tries) << log;
    EXPECT_EQ(log.find("GameUIComponent Initialize"), std::string::npos) << "the empty chat was never entered";
  }
}

// Rows that lead nowhere in play: one error line each time play gets there, the row's messages not repeated,
// and the player back on the title (autoplay taps it again, so each try shows the same).
TEST_F(StoryChangeTest, ADeadEndInPlaySaysSoOnceAndGoesBackToTheTitle) {
  const std::string source = ReadText(folder_ / "src" / "chapters" / "chapter1.tsv");
  struct Case {
    const char* what;
    std::string row;  // 10000120 rewritten
    std::string line;
  } cases[] = {
      {"a blank row without delay that is its own successor", "Blank\t0\t0\tfalse\t10000120", 
       "[error] ChatData ID: 10000120: play came round to this row again without a wait or a choice"},
      {"a successor that names no row", "SystemMessage\t0\t0\tfalse\t10000125",
       "[error] ID:10000120: its successor 10000125 names no row of the chapter"},
      {"a successor in a chapter without tables", "SystemMessage\t0\t0\tfalse\t70000100", "[warning] 7 챕터는 없습니다."},
      {"no successor and no outcome", "SystemMessage\t0\t0\tfalse\t0",
       "[error] ID:10000120: the row leads nowhere and no ending, dream or death takes over"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(folder_ / "save");
    fs::create_directories(folder_ / "save");
    std::string text = source;
    const std::string from = "\n10000120\tCenter\tSystemMessage\t0\t0\tfalse\t10000130";
    ASSERT_NE(text.find(from), std::string::npos);
    const size_t at = text.find(from);
    text.replace(at, from.size(), "\n10000120\tCenter\t" + c.row);
    // Without its delay: the row waits for nothing.
    const size_t delay = text.find("\t0.8\t", at);
    ASSERT_LT(delay, text.find('\n', at + 1));
    text.replace(delay, 5, "\t0\t");
    std::ofstream(folder_ / "src" / "chapters" / "chapter1.tsv", std::ios::binary | std::ios::trunc) << text;
    const std::string tables = Build("data-dead-" + std::to_string(n++), true);
    Outcome r = Play(tables, 900);
    EXPECT_FALSE(r.hung);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string log = Log();
    const size_t tries = Occurrences(log, "DoOnCallBackChapterLoad");
    EXPECT_GE(tries, 2u) << "back on the title and in again";
    EXPECT_EQ(Occurrences(log, c.line), tries) << log.substr(0, 4000);
    EXPECT_LE(Occurrences(log, "ChatData ID: 10000120 ,"), 2 * tries);
    EXPECT_EQ(Occurrences(log, "ChatData ID: 10000130 ,"), 0u);
  }
}

}  // namespace
}  // namespace reliability
