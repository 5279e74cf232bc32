// A story that changed under a save: play goes on at a row the story still has, nothing of the progress goes.
#include <gmock/gmock.h>

#include <set>

#include "StateFixture.h"
#include "engine/base/Log.h"
#include "state/StoryChange.h"

namespace state_test {
namespace {

using vask::util::NotificationUtility;
using vask::util::ResumeRowAfterStoryChange;
using vask::util::TranscriptForResume;

// A transcript written as ids; a negative id is the name cell of that row.
std::vector<SavedChatData> Transcript(std::initializer_list<int> ids) {
  std::vector<SavedChatData> rows;
  // For example, -10000110 becomes row 10000110 with isNameCell set, while 10000110 becomes its
  // text cell.
  for (int id : ids) rows.emplace_back(id < 0 ? -id : id, id < 0);
  return rows;
}

// The reverse of Transcript, so expected and loaded rows can be compared, and printed on failure,
// as plain lists of ids.
std::vector<int> Ids(const std::vector<SavedChatData>& rows) {
  std::vector<int> ids;
  for (const SavedChatData& row : rows) ids.push_back(row.isNameCell ? -row.id : row.id);
  return ids;
}

// The saved row wins if the story still has it. Otherwise the transcript is searched from its
// newest row back for one that exists and lies in the same chapter; failing that, the chapter's
// first row is taken, so 10000230 falls back to 10000100. If that is gone too, the result is 0,
// even when a later row such as 10000300 exists. In the third case 10000130, 10000125 and 10000120
// are all gone, which leaves 10000110.
TEST(StoryChangeRule, ResumesAtTheNewestRowTheStoryStillHas) {
  struct Case {
    const char* what;
    std::set<int> story;
    int saved;
    std::vector<SavedChatData> transcript;
    int resume;
    std::vector<int> shown;  // the transcript that goes with it
  } cases[] = {
      {"the saved row is still there", {10000100, 10000110, 10000120}, 10000120,
       Transcript({10000100, -10000110, 10000110}), 10000120, {10000100, -10000110, 10000110}},
      {"the saved row is gone", {10000100, 10000110, 10000120}, 10000130,
       Transcript({10000100, -10000110, 10000110, 10000120}), 10000120, {10000100, -10000110, 10000110, 10000120}},
      {"the saved row and the newest shown ones are gone", {10000100, 10000110}, 10000130,
       Transcript({10000100, -10000110, 10000110, 10000120, -10000125, 10000125}), 10000110,
       {10000100, -10000110, 10000110}},
      {"a row in the middle is gone as well", {10000100, 10000120}, 10000130,
       Transcript({10000100, 10000110, 10000120}), 10000120, {10000100, 10000120}},
      {"nothing shown is left: the chapter's first row", {10000100, 10000300}, 10000230,
       Transcript({10000210, 10000220}), 10000100, {}},
      {"rows of another chapter do not count", {10000100, 20000110}, 10000230, Transcript({20000110}), 10000100, {}},
      {"a renumbered row in chapter 3", {30000100, 30000110, 30000121}, 30000120, Transcript({30000100, 30000110}),
       30000110, {30000100, 30000110}},
      {"not even the first row: nothing to resume", {10000300}, 10000230, Transcript({10000210}), 0, {}},
      {"an empty chapter", {}, 10000100, {}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Stands in for the story's tables: a row exists when the case's set holds its id.
    const auto exists = [&](int id) { return c.story.count(id) > 0; };
    const int resume = ResumeRowAfterStoryChange(c.saved, c.transcript, exists);
    EXPECT_EQ(resume, c.resume);
    // A result of 0 means there is no row to resume at, so there is no transcript to cut for it
    // either. Otherwise the transcript is expected to end at the resume row and to have lost the
    // vanished rows before it as well.
    if (resume != 0) {
      EXPECT_EQ(Ids(TranscriptForResume(resume, c.transcript, exists)), c.shown);
    }
  }
}

class StoryChangeTest : public StateTest {
 protected:
  void SetUp() override {
    StateTest::SetUp();
    AddCharacters(3);
  }
};

TEST_F(StoryChangeTest, ASavedRowTheStoryLostResumesEarlierWithEverythingElseKept) {
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::SetCharacterUnLock(1);
  DataManager::SetCharacterStat(1, 35);
  DataManager::SetEventContains(10000110);
  DataManager::SetAchievementState(3001, true);
  DataManager::SetId(10000140);
  const auto shown = Transcript({10000100, -10000110, 10000110, 10000120, 10000130});
  DataManager::TryToSaveUserGameData(&shown);
  // Taken before the restart: the resume moves the position back, but this mark of the furthest
  // point must stay where it was.
  const int furthest = DataManager::TimeLineChatID();

  // The writer took rows 10000130 and 10000140 out; the game starts again on the new story.
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  // Empties the queue after loading, so the single message counted below can only come from the
  // resume.
  NotificationUtility::ResetForTests();
  engine::LogCapture log;
  // 10000150 exists but was never shown, so it must not be chosen. The search goes from 10000140
  // to 10000130, both gone, and stops at 10000120.
  const std::set<int> story = {10000100, 10000110, 10000120, 10000150};
  EXPECT_EQ(DataManager::ResumeAfterStoryChange([&](int id) { return story.count(id) > 0; }),
            DataManager::StoryChangeResume::Resumed);
  EXPECT_EQ(DataManager::Id(), 10000120);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "ChatData ID: 10000140 is no longer in the story; play goes on at 10000120"));
  const auto& queue = NotificationUtility::Ins().MessageQueue();
  ASSERT_EQ(queue.size(), 1u);
  EXPECT_THAT(queue.front().textMsg, ::testing::HasSubstr("The story was updated"));

  // On disk as one step: the next start finds the new position and its transcript, the rest as it was.
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000120);
  EXPECT_EQ(DataManager::TimeLineChatID(), furthest);
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  // The rule itself keeps the resume row in the transcript, as its second case shows, yet the
  // loaded rows end before it. Left in, 10000120 would appear twice once play goes on there.
  EXPECT_EQ(Ids(rows), (std::vector<int>{10000100, -10000110, 10000110}));  // 10000120 is shown again
  EXPECT_EQ(DataManager::GetCharacterStat(1), 35);
  EXPECT_TRUE(DataManager::GetCharacterState(1));
  EXPECT_TRUE(DataManager::GetEventContains(10000110));
  EXPECT_TRUE(DataManager::GetAchievementState(3001));
  // The position written by the first resume is a row the new story has, so a second check finds
  // nothing to do. A position kept only in memory would have brought 10000140 back here.
  EXPECT_EQ(DataManager::ResumeAfterStoryChange([&](int id) { return story.count(id) > 0; }),
            DataManager::StoryChangeResume::Unchanged);
}

TEST_F(StoryChangeTest, AChapterWithoutAnyOfItsRowsChangesNothing) {
  DataManager::LoadGameDataFromAutoSavedGameData();
  DataManager::SetId(10000140);
  // Neither row is the saved position 10000140, so both are expected back at the end.
  const auto shown = Transcript({10000100, 10000130});
  DataManager::TryToSaveUserGameData(&shown);
  engine::LogCapture log;
  // No id exists at all, so the fallback to the chapter's first row fails as well and the position
  // must stay untouched.
  EXPECT_EQ(DataManager::ResumeAfterStoryChange([](int) { return false; }),
            DataManager::StoryChangeResume::NothingToPlay);
  EXPECT_EQ(DataManager::Id(), 10000140);
  EXPECT_EQ(log.Count("there is nothing to play"), 1u);
  // Checks the files too: an unchanged id in memory would not show whether a shortened transcript
  // or a new position had been written.
  Restart();
  DataManager::LoadGameDataFromAutoSavedGameData();
  EXPECT_EQ(DataManager::Id(), 10000140);
  std::vector<SavedChatData> rows;
  DataManager::LoadChatData(rows);
  EXPECT_EQ(rows.size(), 2u);
}

}  // namespace
}  // namespace state_test
