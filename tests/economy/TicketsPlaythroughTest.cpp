// End to end with tickets: the game binary, headless, starts at the lights-out route of chapter 6 with no
// tickets at all; its only reply costs one. The autoplay earns tickets in the store as a player would (the
// low-balance popup, the store notice, a rewarded advert watched to its end) and the story plays to its
// ending. From the start of chapter 5, with no tickets either, several seeds play to an ending
// (TL_TICKET_SEEDS: how many; 3 unless told).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "support/GameRun.h"

namespace {

namespace fs = std::filesystem;

constexpr int kLightsOut = 60000620;  // chapter 6: the route whose only reply costs a ticket

bool Has(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// A data folder whose save stands at `position` and whose preferences hold no tickets; the chat runs at its
// fastest speed.
std::string PrepareFolder(int position = kLightsOut) {
  std::string pattern = (fs::temp_directory_path() / "tl-tickets-e2e-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  engine::SaveSettings settings;
  settings.folder = pattern;
  engine::SaveFile::SaveInt("ChatID", position, "AutoSavedGameData.bytes", settings);
  engine::SaveFile::SaveInt("TimeLineChatID", position, "AutoSavedGameData.bytes", settings);
  engine::SaveFile::CloseAll();
  engine::Preferences::ResetForTests(pattern + "/preferences.json");
  engine::Preferences::SetInt("UserTicketAmount", 0);
  engine::Preferences::SetFloat("TextAppearingSpeed", 10);
  engine::Preferences::Save();
  engine::Preferences::ResetForTests();
  return pattern;
}

TEST(TicketsPlaythroughTest, APaidOnlyReplyAtZeroTicketsIsEarnedInTheStoreAndTheStoryReachesItsEnding) {
  if (!fs::exists(fs::path(TL_BUILD_DIR) / "Resources/Prefabs/Store/StorePanel.json"))
    GTEST_SKIP() << "this build has no store template";
  {
    const int seed = 1;
    const std::string folder = PrepareFolder();
    ASSERT_FALSE(folder.empty());
    const testsupport::GameRun run =
        testsupport::Play(folder, "--autoplay " + std::to_string(seed) + " --frames 60000");
    ASSERT_EQ(run.status, 0);
    if (std::getenv("TL_TICKET_VERBOSE"))
      for (const std::string& line : run.lines) std::printf("%s\n", line.c_str());
    EXPECT_TRUE(Has(run.lines, "[choice] Ask him one last time -> Ask him one last time"));
    // The reply was refused, the tickets earned, then the same reply went through.
    auto tickets = std::find_if(run.lines.begin(), run.lines.end(),
                                [](const std::string& l) { return l.rfind("[tickets] ", 0) == 0; });
    ASSERT_NE(tickets, run.lines.end());
    EXPECT_GT(std::atoi(tickets->c_str() + 10), 0);
    EXPECT_TRUE(Has(run.lines, "[ending] 8002")) << "the last line: " << (run.lines.empty() ? "" : run.lines.back());
    // One advert's grant, less the reply's ticket; the notice was accepted on the way.
    engine::Preferences::ResetForTests(folder + "/preferences.json");
    EXPECT_EQ(engine::Preferences::GetInt("UserTicketAmount", -1), std::atoi(tickets->c_str() + 10) - 1);
    EXPECT_TRUE(engine::Preferences::GetBool("PlayerTicketManagingAgreementState", false));
    engine::Preferences::ResetForTests();
    std::error_code error;
    if (!HasFailure()) fs::remove_all(folder, error);
  }
}

TEST(TicketsPlaythroughTest, FromChapterFiveWithNoTicketsEverySeedReachesAnEnding) {
  const char* seedsText = std::getenv("TL_TICKET_SEEDS");
  const int seeds = seedsText ? std::max(1, std::atoi(seedsText)) : 3;
  for (int seed = 1; seed <= seeds; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::string folder = PrepareFolder(50000100);
    ASSERT_FALSE(folder.empty());
    const testsupport::GameRun run =
        testsupport::Play(folder, "--autoplay " + std::to_string(seed) + " --frames 60000");
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(),
                            [](const std::string& l) { return l.rfind("[tickets] ", 0) == 0; }));
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(),
                            [](const std::string& l) { return l.rfind("[ending] ", 0) == 0; }))
        << "the last line: " << (run.lines.empty() ? "" : run.lines.back());
    std::error_code error;
    if (!HasFailure()) fs::remove_all(folder, error);
  }
}

// Chapter 4 opens with a review request: the autoplay answers it and plays on.
TEST(TicketsPlaythroughTest, TheAutoplayAnswersTheGamesOwnQuestionsAndPlaysOn) {
  const std::string folder = PrepareFolder(30000640);  // the last rows of chapter 3
  ASSERT_FALSE(folder.empty());
  const testsupport::GameRun run = testsupport::Play(folder, "--autoplay 1 --until-chapter 5 --frames 60000");
  ASSERT_EQ(run.status, 0);
  EXPECT_TRUE(Has(run.lines, "[chapter 4]"));
  EXPECT_TRUE(Has(run.lines, "[chapter 5]")) << "the last line: " << (run.lines.empty() ? "" : run.lines.back());
  std::error_code error;
  if (!HasFailure()) fs::remove_all(folder, error);
}

}  // namespace
