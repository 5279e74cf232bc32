// The chat player on a stepped clock: successors and chapter hand-over, conditions, choices, pausing,
// taps, scrolling away, the skippable wait and the rows that skip it.
#include "ChatFixture.h"
#include "engine/store/SaveFile.h"
#include "engine/base/Log.h"
#include "shell/GameUIComponent.h"

using namespace chat_test;
using vask::ui::eChatUIState;
using vask::ui::ePopoverUI;

// Drives the chat player through small scripts on a clock that moves only when a test steps it,
// and reads back the transcript ids, the current row id, stats, events, log lines and scroll
// values. A test adds its rows to the tables first, then starts at one of them and steps time or
// frames; a few call the player's own methods without starting playback. Row ids carry the chapter
// in their leading digit, so 10000200 and 20000100 lie in chapters 1 and 2. Delays are chosen so
// that each check falls clearly before or after a wait ends.
class ChatPlaybackTest : public ChatTest {};

TEST_F(ChatPlaybackTest, SameChapterSuccessorPlaysOnAnotherChapterIsHandedToTheLoader) {
  Add(Row(10000100, NodeType::NormalDialog, {10000200}, 0.1f), "first");
  Add(Row(10000200, NodeType::NormalDialog, {20000100}, 0.1f), "second");
  Start(10000100);
  Step(1.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
  // The successor of the second row lies in chapter 2: the loader gets it, the player does not move there.
  EXPECT_EQ(handedOver_, (std::vector<int>{20000100}));
  EXPECT_EQ(DataManager::Id(), 10000200);
}

TEST_F(ChatPlaybackTest, AFailingConditionTakesTheSecondSuccessorStopsEvaluatingAndRunsEveryProcess) {
  DataManager::SetCharacterStat(0, 10);
  // Slot 2 fails; slots 3 and 4 would log if they were evaluated.
  ChatData tested = Row(10000100, NodeType::Blank, {10000200, 10000300});
  SetSlot(tested, 1, Command::Add, Parameter::Event, "501");
  // Stat 0 is 10, which is not bigger than 50, so this condition fails and the flow goes to the
  // second successor, 10000300.
  SetSlot(tested, 2, Command::Bigger, Parameter::Character, "0,50");
  SetSlot(tested, 3, Command::Contains, Parameter::Achievement, "not a number");
  SetSlot(tested, 4, Command::Is, Parameter::Character, "1");
  Add(tested);
  // Slot 2 fails; the processes of slots 3 and 4 still run.
  ChatData processes = Row(10000300, NodeType::Blank, {10000400, 10000500});
  SetSlot(processes, 1, Command::Set, Parameter::Event, "502");
  // 10 is not less than 10: the comparison is strict, so this row fails as well and leads to
  // 10000500 instead of 10000400.
  SetSlot(processes, 2, Command::Less, Parameter::Character, "0,10");
  SetSlot(processes, 3, Command::Add, Parameter::Event, "503");
  SetSlot(processes, 4, Command::Add, Parameter::Character, "1,5");
  Add(processes);
  Add(Row(10000200, NodeType::Blank));
  Add(Row(10000400, NodeType::Blank));
  Add(Row(10000500, NodeType::Blank));

  engine::LogCapture log;
  Start(10000100);
  Step(1.0);
  EXPECT_EQ(DataManager::Id(), 10000500);
  // These two checks are negative, so the text must match the logged message letter for letter. If
  // the message changes and these do not, they pass without testing anything.
  EXPECT_FALSE(log.Contains("CheckCondition vlaue wrong"));
  EXPECT_FALSE(log.Contains("The value is incomplete"));
  EXPECT_TRUE(DataManager::GetEventContains(501));
  EXPECT_TRUE(DataManager::GetEventContains(502));
  EXPECT_TRUE(DataManager::GetEventContains(503));
  EXPECT_EQ(DataManager::GetCharacterStat(1), 5);
}

// Neither slot counts as a failed condition, so the first successor is taken. A kind with a name
// is logged by that name, one without by its number, here 99.
TEST_F(ChatPlaybackTest, UnknownCommandKindsActAsEmptySlots) {
  ChatData row = Row(10000100, NodeType::Blank, {10000200, 10000300});
  SetSlot(row, 1, Command::Param, Parameter::None, "7");
  SetSlot(row, 2, static_cast<Command>(99), Parameter::Event, "5");
  Add(row);
  Add(Row(10000200, NodeType::Blank));
  Add(Row(10000300, NodeType::Blank));
  engine::LogCapture log;
  Start(10000100);
  Step(0.5);
  EXPECT_TRUE(log.Contains("Command Param is Not Contain !!!"));
  EXPECT_TRUE(log.Contains("Command 99 is Not Contain !!!"));
  EXPECT_EQ(DataManager::Id(), 10000200);
}

// Running out of successors does not cancel the row's own work: its event is recorded, the end is
// logged, and the loader is given nothing.
TEST_F(ChatPlaybackTest, ARowWithoutSuccessorsEndsAfterItsCommands) {
  ChatData row = Row(10000100, NodeType::Blank);
  SetSlot(row, 1, Command::Add, Parameter::Event, "");
  Add(row);
  engine::LogCapture log;
  Start(10000100);
  Step(0.5);
  EXPECT_TRUE(log.Contains("ID:10000100/nextIndices is null !!! "));
  EXPECT_TRUE(DataManager::GetEventContains(10000100));
  EXPECT_TRUE(handedOver_.empty());
}

// Option 0 reads successor entry 0 and option 1 reads entry 2, so the entry between them is filled
// with 0. With {10000200, 0, 10000300}, option 1 therefore leads to 10000300.
TEST_F(ChatPlaybackTest, ChoiceSuccessorsAndTheRowsAfterIt) {
  struct Case {
    int option;
    std::vector<uint32_t> next;
    int expectedId;
  } cases[] = {
      {0, {10000200, 0, 10000300}, 10000200},
      {1, {10000200, 0, 10000300}, 10000300},
      // Only two entries: the second option finds no entry 2 and stays on the choice row.
      {1, {10000200, 10000300}, 10000100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    // The cases share one fixture, so each needs a fresh scene and empty tables before the same
    // ids are added again. The screen is built after the reset because the reset discards the old
    // one.
    engine::Scene::ResetForTests();
    Table::ResetForTests();
    BuildScreen();
    Add(Row(10000100, NodeType::Select, c.next, 0.0f), "yes/no");
    Add(Row(10000200, NodeType::SystemMessage, {10000400}, 2.0f), "after yes");
    Add(Row(10000300, NodeType::SystemMessage, {10000400}, 2.0f), "after no");
    Add(Row(10000400, NodeType::SystemMessage, {}, 2.0f), "later");
    Start(10000100);
    Step(0.2);
    // The choice row is shown and the flow stops there until an option is passed in.
    ASSERT_EQ(Ids(), (std::vector<int>{10000100}));
    chat_->StartRoutine(chat_->ContinueToNextId(c.option));
    // No frame has run since the routine was started, so the id must change before the routine
    // first waits.
    EXPECT_EQ(DataManager::Id(), c.expectedId);
    if (c.expectedId == 10000100) continue;
    // The row after the choice appears without its delay, the one after that waits for it.
    Frames(3);
    EXPECT_EQ(Ids(), (std::vector<int>{c.expectedId}));
    // Row 10000400 has a delay of 2 s: after 1.5 s it is still missing, and after 2.5 s it is
    // there.
    Step(1.5);
    EXPECT_EQ(Ids(), (std::vector<int>{c.expectedId}));
    Step(1.0);
    EXPECT_EQ(Ids(), (std::vector<int>{c.expectedId, 10000400}));
  }
}

// The save holds the id of the row chosen, 10000200, but its list has only the row before the
// choice. The choice is already gone from it and the new row is not yet in it, so a restore would
// play 10000200 from its start.
TEST_F(ChatPlaybackTest, AChoiceIsOnDiskWithItsRowsBeforePlayGoesOn) {
  Add(Row(10000050, NodeType::SystemMessage, {10000100}, 0.0f), "before");
  Add(Row(10000100, NodeType::Select, {10000200, 0, 10000300}, 0.0f), "yes/no");
  Add(Row(10000200, NodeType::SystemMessage, {}, 2.0f), "after yes");
  Start(10000050);
  Step(0.5);
  ASSERT_EQ(Ids(), (std::vector<int>{10000050, 10000100}));
  chat_->StartRoutine(chat_->ContinueToNextId(0));
  Frames(3);
  ASSERT_EQ(vask::util::DataManager::Id(), 10000200);
  const auto file = vask::util::DataManager::AutoSavedGameDataFilePath;
  // The fallback -1 is no row id, so a save without this key fails the check.
  EXPECT_EQ(engine::SaveFile::LoadInt("ChatID", file, -1).value, 10000200);
  const auto rows = engine::SaveFile::LoadRecordList("ChatDataList", file).value;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].GetInt("id"), 10000050);
}

TEST_F(ChatPlaybackTest, TheChoiceLeavesTheTranscriptAndTheMessagesAboveKeepTheirPlace) {
  Add(Row(10000100, NodeType::Select, {10000200}), "go");
  Add(Row(10000200, NodeType::SystemMessage, {}, 1.0f), "went");
  Add(Row(10000050, NodeType::SystemMessage), "earlier");
  root_->Transform().SetSizeDelta({1080, 600});
  list_->SetSpacing(24);
  Start(10000100);
  Step(0.2);
  // Heights as the cells would have measured them.
  auto& entries = chat_->SaveChatDataList();
  // No row leads to 10000050, so it is put in front by hand. The reference is to the player's own
  // list, so the layout below sees this entry and the heights set next.
  entries.insert(entries.begin(), vask::data::SavedChatData(10000050, false));
  entries[0].height = 200;
  entries[1].height = 300;
  chat_->ResizeScrollRect(true);
  // Offset minus scroll position is where the first message sits in the view. Removing the choice
  // takes 300 of height out of the content, yet this difference has to stay the same.
  const float before = list_->CellOffset(0) - list_->ScrollPosition();

  chat_->StartRoutine(chat_->ContinueToNextId(0));
  Frames(3);
  ASSERT_EQ(Ids(), (std::vector<int>{10000050, 10000200}));
  EXPECT_FLOAT_EQ(list_->CellOffset(0) - list_->ScrollPosition(), before);
  EXPECT_GE(list_->PaddingBottom(), 100.0f);
}

// The pause comes halfway through the 1 s delay. The row still appears when the delay ends, but
// its command and the step to the next row are held back until the resume.
TEST_F(ChatPlaybackTest, PausingDuringADelayShowsTheRowAndContinuesOnceOnResume) {
  ChatData first = Row(10000100, NodeType::NormalDialog, {10000200}, 1.0f);
  SetSlot(first, 1, Command::Add, Parameter::Character, "0,1");
  Add(first, "first");
  Add(Row(10000200, NodeType::NormalDialog, {}, 1.0f), "second");
  Start(10000100);
  Step(0.5);
  chat_->OnComponentDisappears();
  Step(2.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100}));
  EXPECT_TRUE(chat_->ContinuationDeferred());
  EXPECT_EQ(DataManager::GetCharacterStat(0), 0);

  chat_->SetOnRunning();
  Step(2.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
  // The command adds 1, so a continuation that ran twice would leave 2 here.
  EXPECT_EQ(DataManager::GetCharacterStat(0), 1);
  EXPECT_FALSE(chat_->ContinuationDeferred());
}

TEST_F(ChatPlaybackTest, AResumedRandomRowDrawsAgain) {
  // Entry 0 is no candidate: a plain continuation would take it and end the flow.
  Add(Row(10000100, NodeType::Random, {0, 10000200}, 1.0f));
  Add(Row(10000200, NodeType::SystemMessage), "drawn");
  Start(10000100);
  Step(0.2);
  chat_->OnComponentDisappears();
  Step(1.5);
  EXPECT_TRUE(chat_->ContinuationDeferred());
  // Capturing starts only after the pause, so the logged draw must come from the resume. With one
  // candidate in the row, the result is the same on every run.
  engine::LogCapture log;
  chat_->SetOnRunning();
  Step(0.5);
  EXPECT_TRUE(log.Contains("10000100 nextChatId is 10000200 !!!!!"));
  EXPECT_EQ(Ids(), (std::vector<int>{10000200}));
}

TEST_F(ChatPlaybackTest, ATapSkipsTheWaitAndTapsWithinHalfASecondCountOnce) {
  Add(Row(10000100, NodeType::NormalDialog, {10000200}, 5.0f), "first");
  Add(Row(10000200, NodeType::NormalDialog, {10000300}, 5.0f), "second");
  Add(Row(10000300, NodeType::NormalDialog, {}, 5.0f), "third");
  Start(10000100);
  Step(1.0);
  Tap();
  Frames(2);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100}));
  // The next row is waiting now; a second tap 0.2 s after the first is ignored.
  Step(0.2);
  Tap();
  // One second puts the next tap beyond the half-second limit, even counted from the ignored one,
  // and is still far short of the row's own 5 s delay.
  Step(1.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100}));
  Tap();
  Frames(2);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200}));
}

TEST_F(ChatPlaybackTest, ScrollingUpPausesAndComingBackDoesNotResume) {
  Add(Row(10000100, NodeType::SystemMessage, {}, 0.0f), "line");
  Start(10000100);
  Step(0.2);
  // The list has to be longer than the view, or there would be nothing to scroll away from.
  FillTranscript(20, 200);
  ASSERT_TRUE(chat_->IsRunningOn());
  // Being 20 from the end still counts as at the bottom and play goes on; 100 from the end counts
  // as scrolled away and pauses it.
  list_->SetScrollPosition(list_->ScrollSize() - 20);
  EXPECT_TRUE(chat_->IsRunningOn());
  list_->SetScrollPosition(list_->ScrollSize() - 100);
  EXPECT_FALSE(chat_->IsRunningOn());
  // The tab shown again while scrolled away stays paused.
  chat_->OnComponentAppears();
  EXPECT_FALSE(chat_->IsRunningOn());
  list_->SetScrollPosition(list_->ScrollSize());
  EXPECT_FALSE(chat_->IsRunningOn());
  // Reaching the bottom is not enough by itself. Play resumes when the tab appears while the list
  // is at the bottom.
  chat_->OnComponentAppears();
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(ChatPlaybackTest, ScrolledAwayWhilePausedASingleTapWaitsADoubleTapReturnsThenATapResumes) {
  Add(Row(10000100, NodeType::SystemMessage, {}, 0.0f), "line");
  Start(10000100);
  Step(0.2);
  FillTranscript(20, 200);
  // Play is paused before the scroll, so the taps below meet a chat that is both paused and
  // scrolled away.
  chat_->Play_Pause_Toggle(false);
  list_->SetScrollPosition(list_->ScrollSize() - 300);
  ASSERT_TRUE(chat_->IsScrolled());

  Tap();
  EXPECT_FALSE(chat_->IsRunningOn());
  EXPECT_TRUE(chat_->IsScrolled());
  // The second tap follows after 0.1 s and makes a double tap, which returns the list to the
  // bottom but leaves play paused.
  Step(0.1);
  Tap();
  EXPECT_FALSE(chat_->IsScrolled());
  EXPECT_FALSE(chat_->IsRunningOn());
  // This wait separates the next tap from the pair before it, so it counts as a single tap, and at
  // the bottom a single tap resumes play.
  Step(0.5);
  Tap();
  EXPECT_TRUE(chat_->IsRunningOn());
}

TEST_F(ChatPlaybackTest, ATapIsIgnoredWhileTheGameScreenIsNotInteractable) {
  // The component is never handed to the player; its presence in the scene with interactable off
  // is enough to block the tap. A tap that counted would end the 5 s wait and show the row.
  auto* game = engine::GameObject::Create("Game")->AddComponent<vask::ui::GameUIComponent>();
  game->interactable = false;
  Add(Row(10000100, NodeType::NormalDialog, {}, 5.0f), "first");
  Start(10000100);
  Step(1.0);
  Tap();
  Frames(3);
  EXPECT_TRUE(Ids().empty());
}

TEST_F(ChatPlaybackTest, OnlyBlankPlaysoundMovesOnInTheFrameItsDisplayStarted) {
  struct Case {
    NodeType kind;
    eChatUIState after;
  } cases[] = {
      {NodeType::Blank_Playsound, eChatUIState::ContinueToNextId},
      {NodeType::Blank, eChatUIState::ProcessChatData},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Both cases use the same row ids on the same screen, so the tables are emptied before each
    // one.
    Table::ResetForTests();
    Add(Row(10000100, c.kind, {10000200}, 10.0f));
    Add(Row(10000200, NodeType::SystemMessage, {}, 0.0f), "next");
    Start(10000100);
    EXPECT_EQ(chat_->State(), eChatUIState::ProcessChatData);
    Frames(1);
    EXPECT_EQ(chat_->State(), c.after);
  }
  // The sound row's delay of 10 s is not waited.
  Frames(10);
  // The loop ended on the Blank row, which is still in its 10 s wait, so nothing is shown yet. The
  // sound row below has the same delay and reaches its successor within the same ten frames.
  EXPECT_TRUE(Ids().empty());
  Table::ResetForTests();
  Add(Row(10000100, NodeType::Blank_Playsound, {10000200}, 10.0f));
  Add(Row(10000200, NodeType::SystemMessage, {}, 0.0f), "next");
  Start(10000100);
  Frames(10);
  EXPECT_EQ(Ids(), (std::vector<int>{10000200}));
}

TEST_F(ChatPlaybackTest, MonologueAndAnimationRowsLeaveWhatTheyShouldInTheTranscript) {
  Add(Row(10000100, NodeType::Monolog, {10000200}, 0.1f), "thinking");
  Add(Row(10000200, NodeType::Stat, {10000300}, 0.1f));
  Add(Row(10000300, NodeType::Animation, {10000400}, 0.1f), "lamp");
  Add(Row(10000400, NodeType::SystemMessage, {}, 0.1f), "done");
  Start(10000100);
  // The four delays add up to 0.4 s, so the time stepped is ample and no tap is needed to get past
  // the monologue or the animation.
  Step(2.0);
  // The monologue adds nothing; a stat row and an animation add invisible entries.
  EXPECT_EQ(Ids(), (std::vector<int>{10000200, 10000300, 10000400}));
}

// The row has a valid successor, so it is the unknown kind 42 that stops the flow. The current id
// stays on that row.
TEST_F(ChatPlaybackTest, ARowKindOutsideTheVocabularyEndsTheFlow) {
  Add(Row(10000100, static_cast<NodeType>(42), {10000200}));
  Add(Row(10000200, NodeType::SystemMessage), "never");
  Start(10000100);
  Step(1.0);
  EXPECT_TRUE(Ids().empty());
  EXPECT_EQ(DataManager::Id(), 10000100);
}

TEST_F(ChatPlaybackTest, TheNameCellRule) {
  auto speaker = [](int id, NodeType kind, int position, int thumbnail, int name) {
    ChatData row = Row(id, kind);
    row.position = position;
    row.thumbnail = thumbnail;
    row.nameCode = name;
    return row;
  };
  Add(speaker(1, NodeType::NormalDialog, 1, 5, 50), "mina");
  Add(speaker(2, NodeType::NormalDialog, 1, 5, 50), "mina again");
  Add(speaker(3, NodeType::NormalDialog, 1, 6, 60), "jaeho");
  Add(speaker(4, NodeType::NormalDialog, 0, 5, 50), "centre");
  Add(speaker(5, NodeType::SystemMessage, 1, 5, 50), "system");
  Add(speaker(6, NodeType::Select, 2, 5, 50), "a/b");
  Add(speaker(7, NodeType::NormalDialog, 1, 5, 0), "no name");
  chat_->Initialize();
  EXPECT_TRUE(chat_->CheckNameCellIsRequired(1));  // empty transcript
  // From here on a row is compared with the last transcript entry. Row 2 has the same portrait 5
  // and name 50 as row 1, so it needs no name cell, while row 3 with 6 and 60 does.
  chat_->AddSaveChatDataList({1, false});
  EXPECT_FALSE(chat_->CheckNameCellIsRequired(2));  // same speaker and portrait
  EXPECT_TRUE(chat_->CheckNameCellIsRequired(3));   // another speaker
  EXPECT_FALSE(chat_->CheckNameCellIsRequired(4));  // centre
  EXPECT_FALSE(chat_->CheckNameCellIsRequired(5));  // a kind without a name cell
  EXPECT_FALSE(chat_->CheckNameCellIsRequired(7));  // no name
  // The choice carries portrait 5 and name 50 too, yet row 2 now needs a name cell: matching codes
  // on a choice do not continue a speaker's run.
  chat_->AddSaveChatDataList({6, false});
  EXPECT_TRUE(chat_->CheckNameCellIsRequired(2));  // after a choice
}

TEST_F(ChatPlaybackTest, CellTemplatesByKindAndSide) {
  auto sided = [](int id, NodeType kind, int position) {
    ChatData row = Row(id, kind);
    row.position = position;
    return row;
  };
  struct Case {
    ChatData row;
    bool nameCell;
    int expected;
  } cases[] = {
      {sided(1, NodeType::NormalDialog, 2), false, 18}, {sided(2, NodeType::NormalDialog, 1), true, 11},
      {sided(3, NodeType::Monolog, 1), true, 0},        {sided(4, NodeType::Select, 0), false, 22},
      {sided(5, NodeType::Select1, 1), false, 20},      {sided(6, NodeType::Select4, 2), false, 30},
      {sided(7, NodeType::SystemMessage, 2), false, 31}, {sided(8, NodeType::SystemMessage2, 1), false, 32},
      {sided(9, NodeType::Artifact, 1), false, 5},      {sided(10, NodeType::AchievementImg, 0), false, 7},
      {sided(11, NodeType::Space, 2), false, 33},       {sided(12, NodeType::Stat, 1), false, 0},
      {sided(13, NodeType::NormalDialog_Focused, 0), false, 16},
  };
  // An entry holds only a row id and the name-cell flag, so kind and side are looked up in the
  // table and the rows must be there first.
  for (auto& c : cases) Add(c.row);
  for (const auto& c : cases)
    EXPECT_EQ(ChatUIComponent::CellTemplateOf({c.row.num, c.nameCell}), c.expected) << c.row.num;
  // An id without a row gives -1, distinct from the 0 that monologue and stat rows give.
  EXPECT_EQ(ChatUIComponent::CellTemplateOf({999, false}), -1);
}

TEST_F(ChatPlaybackTest, RestoreDropsTheTrailingEntriesOfTheCurrentRowAndShowsItOnce) {
  Add(Row(10000100, NodeType::SystemMessage, {10000200}), "one");
  Add(Row(10000200, NodeType::SystemMessage, {10000300}, 0.1f), "two");
  Add(Row(10000300, NodeType::SystemMessage, {}, 0.1f), "three");
  // A row can own more than one entry, as with a name cell, so both trailing entries of 10000200
  // must go. That leaves 10000100; then 10000200 is played again and 10000300 follows.
  std::vector<vask::data::SavedChatData> saved = {{10000100, false}, {10000200, false}, {10000200, false}};
  DataManager::SaveChatData(&saved);
  Start(10000200);
  Step(1.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000100, 10000200, 10000300}));
}

TEST_F(ChatPlaybackTest, RestoreStartsEmptyWhenAnEntryBelongsToAnotherChapter) {
  Add(Row(20000100, NodeType::SystemMessage, {}, 0.1f), "chapter two");
  // The current chapter is 2. The first entry is from chapter 1, so the whole list is dropped,
  // including 20000050, which would have fitted.
  std::vector<vask::data::SavedChatData> saved = {{10000900, false}, {20000050, false}};
  DataManager::SaveChatData(&saved);
  Start(20000100);
  Step(0.5);
  EXPECT_EQ(Ids(), (std::vector<int>{20000100}));
}

TEST_F(ChatPlaybackTest, ALayoutWithoutSnappingKeepsTheScrollPositionAndThePaddingNeverDropsBelow100) {
  Add(Row(10000100, NodeType::SystemMessage, {}, 0.0f), "line");
  Start(10000100);
  Step(0.2);
  FillTranscript(20, 200);
  // The middle is far from both ends, so a jump to the bottom would show in the check.
  const float middle = list_->ScrollSize() / 2;
  list_->SetScrollPosition(middle);
  chat_->ResizeScrollRect(false);
  EXPECT_FLOAT_EQ(list_->ScrollPosition(), middle);
  EXPECT_FLOAT_EQ(root_->Transform().SizeDelta().y, kViewHeight);
  // A raised padding comes back down by each layout, but not below 100.
  for (float raised : {150.0f, 250.0f, 5000.0f}) {
    list_->SetPaddingBottom(raised);
    // One layout takes 200 off the padding and stops at 100: 150 and 250 would give -50 and 50 and
    // both end at 100, while 5000 gives 4800.
    chat_->ResizeScrollRect(true);
    EXPECT_FLOAT_EQ(list_->PaddingBottom(), std::max(100.0f, std::ceil(raised - 200.0f))) << raised;
  }
}
