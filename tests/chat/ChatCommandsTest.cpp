// The command kinds: conditions over stats and unlocks with their log lines, the effects on the game state,
// the outcome hand-over, the screen fade and the page break.
#include "ChatFixture.h"
#include "chat/interp/ScriptRow.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "data/DataBaseManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/ScreenFade.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/TransitionComponent.h"

using namespace chat_test;

// Gives the tests two ways into the command code: conditions are asked of the interpreter and
// answered at once, while effects run as a routine on the chat player. Tests about delays and
// order put the command in a row's slot instead and let the player reach it.
class ChatCommandsTest : public ChatTest {
 protected:
  // Needs no frames, since a condition only reads the game state and returns its answer.
  bool Condition(Command kind, Parameter param, const std::string& value) {
    return chat_->Interpreter().Condition(kind, param, value);
  }
  // Runs a command to its end on the chat player.
  void Process(Command kind, Parameter param, const std::string& value) {
    // The routine only advances with frames, so two are stepped before the caller looks at the
    // result. That is enough for commands that act at once, while a full fade needs rows and a
    // longer Step.
    chat_->StartRoutine(chat_->RunCommand(kind, param, value));
    Frames(2);
  }
};

// Characters 2 and 5 are equal at 40 and character 4 is one higher, so each comparison is tried on
// its boundary. With Character the pair is an id and a number, so "2,40" compares 40 with 40. With
// CharToChar both parts are ids, so "2,4" compares 40 with 41.
TEST_F(ChatCommandsTest, StatComparisonsWithCharacterTwoAtForty) {
  DataManager::SetCharacterStat(2, 40);
  DataManager::SetCharacterStat(5, 40);
  DataManager::SetCharacterStat(4, 41);
  struct Case {
    Command kind;
    Parameter param;
    const char* value;
    bool holds;
  } cases[] = {
      {Command::Bigger, Parameter::Character, "2,40", false},
      {Command::BiggerOrEqual, Parameter::Character, "2,40", true},
      {Command::LessOrEqual, Parameter::Character, "2,40", true},
      {Command::Less, Parameter::Character, "2,40", false},
      {Command::Is, Parameter::Character, "2,40", true},
      {Command::Is, Parameter::Character, "2,41", false},
      {Command::LessOrEqual, Parameter::CharToChar, "2,5", true},
      {Command::Less, Parameter::CharToChar, "2,5", false},
      {Command::Less, Parameter::CharToChar, "2,4", true},
      {Command::Bigger, Parameter::CharToChar, "4,2", true},
      {Command::Is, Parameter::CharToChar, "2,4", false},
      // Another operand kind holds once the pair is read.
      {Command::Bigger, Parameter::Event, "2,99", true},
  };
  // The failure message names the command, the operand kind and the value, since all cases share
  // this one check.
  for (const auto& c : cases)
    EXPECT_EQ(Condition(c.kind, c.param, c.value), c.holds)
        << vask::chat::CommandName(c.kind) << " " << static_cast<int>(c.param) << " " << c.value;
  // Numbers that are no character ids are not looked up as characters.
  engine::LogCapture log;
  // 501 is not less than 1, yet the condition holds: for this operand kind the numbers are read
  // but not compared. The missing log line shows that no stat was looked up for them.
  EXPECT_TRUE(Condition(Command::Less, Parameter::Event, "501,1"));
  EXPECT_FALSE(log.Contains("GetCharacterStat"));
}

// A pair must have exactly two parts, and both must be numbers. The wording for a wrong count
// depends on the command, and the BiggerOrEqual line quotes only the first part, so "7,4,6" is
// reported as 7. The value "1," does have two parts, but the second is empty and fails as a
// number.
TEST_F(ChatCommandsTest, MalformedPairsFailWithTheirLogLines) {
  struct Case {
    Command kind;
    const char* value;
    const char* line;
  } cases[] = {
      {Command::Is, "2", "The value is incomplete"},
      {Command::Less, "2,4,6", "The value is incomplete"},
      {Command::BiggerOrEqual, "2", "values.Length is wrong value :2 !!!!!"},
      {Command::BiggerOrEqual, "7,4,6", "values.Length is wrong value :7 !!!!!"},
      {Command::Bigger, "a,1", "Cannot parse the value to int"},
      {Command::LessOrEqual, "1,", "Cannot parse the value to int"},
  };
  for (const auto& c : cases) {
    // A new capture for each case, so a line logged by an earlier case cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_FALSE(Condition(c.kind, Parameter::Character, c.value)) << c.value;
    EXPECT_TRUE(log.Contains(c.line)) << c.value;
  }
}

TEST_F(ChatCommandsTest, ContainsTestsTheNamedStateAndFailsOnANonNumber) {
  // The current row's id appears in the log line checked at the end.
  DataManager::SetId(10000100);
  DataManager::SetEventContains(7);
  DataManager::SetAchievementState(3, true);
  DataManager::SetHistoryState(4, true);
  DataManager::SetHistoryState(5, true);
  // History 5 is both unlocked and disabled, while 4 is only unlocked. Contains must fail for 5,
  // so being disabled outweighs being unlocked.
  DataManager::SetHistoryDisableState(5, true);
  DataManager::SetCharacterUnLock(1);
  EXPECT_TRUE(Condition(Command::Contains, Parameter::Event, "7"));
  EXPECT_FALSE(Condition(Command::Contains, Parameter::Event, "8"));
  EXPECT_TRUE(Condition(Command::Contains, Parameter::Achievement, "3"));
  EXPECT_TRUE(Condition(Command::Contains, Parameter::History, "4"));
  EXPECT_FALSE(Condition(Command::Contains, Parameter::History, "5"));
  EXPECT_TRUE(Condition(Command::Contains, Parameter::Character, "1"));
  EXPECT_FALSE(Condition(Command::Contains, Parameter::Character, "2"));
  // With no operand kind there is nothing to test, so the condition holds and the text is not read
  // as a number.
  EXPECT_TRUE(Condition(Command::Contains, Parameter::None, "whatever"));
  engine::LogCapture log;
  // A value that is no number fails the condition and logs two lines, one naming the row and one
  // giving the parse error.
  EXPECT_FALSE(Condition(Command::Contains, Parameter::Achievement, "three"));
  EXPECT_TRUE(log.Contains("CheckCondition vlaue wrong!!!/ID:10000100"));
  EXPECT_TRUE(log.Contains("Cannot parse the value to int"));
}

TEST_F(ChatCommandsTest, AddAndSubEventWithAnEmptyValueUseTheCurrentRow) {
  // The current row's id is what an empty value falls back to, which lets a row mark itself as an
  // event without repeating its own number.
  DataManager::SetId(10000300);
  Process(Command::Add, Parameter::Event, "");
  EXPECT_TRUE(DataManager::GetEventContains(10000300));
  Process(Command::Sub, Parameter::Event, "");
  EXPECT_FALSE(DataManager::GetEventContains(10000300));
  // Text that is no number falls back to the current row as well. The event was removed just
  // before, so only this command can have put it back.
  Process(Command::Set, Parameter::Event, "x");
  EXPECT_TRUE(DataManager::GetEventContains(10000300));
  // A readable number is used as it stands, and the current row plays no part.
  Process(Command::Add, Parameter::Event, "12");
  EXPECT_TRUE(DataManager::GetEventContains(12));
}

TEST_F(ChatCommandsTest, AddClampsTheStatSetStoresItMalformedPairsChangeNothing) {
  DataManager::SetCharacterStat(3, 10);
  // 10 + 150 would be 160, and Add stops at 100.
  Process(Command::Add, Parameter::Character, "3,150");
  EXPECT_EQ(DataManager::GetCharacterStat(3), 100);
  // Set stores the number without a limit, so the stat may stand above the 100 that Add keeps to.
  Process(Command::Set, Parameter::Character, "3,150");
  EXPECT_EQ(DataManager::GetCharacterStat(3), 150);
  // Brings the stat back to 20, so that subtracting 5 leaves 15, the value the malformed pairs
  // below must not change.
  Process(Command::Set, Parameter::Character, "3,20");
  Process(Command::Sub, Parameter::Character, "3,5");
  EXPECT_EQ(DataManager::GetCharacterStat(3), 15);
  engine::LogCapture log;
  // One part, three parts, and a first part that is no number. Each goes through all three
  // commands.
  for (const char* bad : {"3", "3,4,5", "x,1"}) {
    Process(Command::Add, Parameter::Character, bad);
    Process(Command::Set, Parameter::Character, bad);
    Process(Command::Set, Parameter::Route, bad);
  }
  EXPECT_EQ(DataManager::GetCharacterStat(3), 15);
  // Unlike the conditions, these commands drop a malformed pair without a parse message.
  EXPECT_EQ(log.Count("Cannot parse"), 0u);
}

TEST_F(ChatCommandsTest, UnlockAndDisableWithTheirReportedIds) {
  Process(Command::Unlock, Parameter::Achievement, "4");
  Process(Command::Unlock, Parameter::History, "6");
  Process(Command::Unlock, Parameter::Character, "2");
  Process(Command::Unlock, Parameter::AchievementHint, "8");
  EXPECT_TRUE(DataManager::GetAchievementState(4));
  EXPECT_TRUE(DataManager::GetHistoryState(6));
  // Unlocked and disabled are two separate marks for a history entry, and unlocking leaves the
  // second one off.
  EXPECT_FALSE(DataManager::GetHistoryDisableState(6));
  EXPECT_TRUE(DataManager::GetCharacterActivate(2));
  EXPECT_TRUE(DataManager::GetAchievementHintState(8));
  // Disabling sets the entry's second mark, whereas for a character it takes back the activation
  // that Unlock gave.
  Process(Command::Disable, Parameter::History, "6");
  Process(Command::Disable, Parameter::Character, "2");
  EXPECT_TRUE(DataManager::GetHistoryDisableState(6));
  EXPECT_FALSE(DataManager::GetCharacterActivate(2));
  engine::LogCapture log;
  // The failed parse is logged but does not end the command: the id becomes 0, and achievement 0
  // is unlocked.
  Process(Command::Unlock, Parameter::Achievement, "four");
  EXPECT_TRUE(log.Contains("Cannot parse the value to integer type."));
  EXPECT_TRUE(DataManager::GetAchievementState(0));
}

TEST_F(ChatCommandsTest, StopWithEfmAndShowWithPrologueDoNothing) {
  DataManager::SetId(10000100);
  // The music and the id are given values first, and the clear count is noted, so that a change
  // made by either command would show.
  DataManager::SetBackgroundMusicHistory("bgm_night");
  const int clears = DataManager::ClearCount();
  Process(Command::Stop, Parameter::EFM, "efm_door");
  Process(Command::Show, Parameter::Prologue, "1");
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_night");
  EXPECT_EQ(DataManager::Id(), 10000100);
  EXPECT_EQ(DataManager::ClearCount(), clears);
  EXPECT_TRUE(vask::util::NotificationUtility::Ins().MessageQueue().empty());
  // The contrast to the effect sound above: stopping the music empties the remembered name.
  Process(Command::Stop, Parameter::BGM, "");
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
}

TEST_F(ChatCommandsTest, PlayRemembersTheMusic) {
  Process(Command::Play, Parameter::BGM, "bgm_rain");
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_rain");
  // A sound effect is a one-off and must not replace the music remembered by the line before.
  Process(Command::Play, Parameter::EFM, "efm_door");
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_rain");
}

TEST_F(ChatCommandsTest, ShowPushAlramQueuesTheInterfaceText) {
  Language text;
  // The command carries only this number. The words of the notification are looked up in the
  // language table.
  text.num = 900;
  text.eng = "A message arrived";
  Table::Language().Add(std::move(text));
  Process(Command::Show, Parameter::PushAlram, "900");
  // Fatal on purpose: reading the front of an empty queue is undefined, so the test has to stop
  // here if nothing was queued.
  ASSERT_EQ(vask::util::NotificationUtility::Ins().MessageQueue().size(), 1u);
  EXPECT_EQ(vask::util::NotificationUtility::Ins().MessageQueue().front().textMsg, "A message arrived");
}

TEST_F(ChatCommandsTest, ShowEndLeavesTheStoryAtTheRestartPointAndOpensTheCard) {
  engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
  auto* card = engine::GameObject::Create("End")->AddComponent<vask::ui::EndUIComponent>();
  // Hidden first, so that finding the card active at the end proves the command opened it.
  card->Owner()->SetActive(false);
  ::End end;
  end.num = 3;
  // The row that the story returns to after this ending. It differs from the current id set below,
  // so the jump can be seen.
  end.resetID = 20000100;
  Table::End().Add(std::move(end));
  DataManager::SetId(10000500);
  // A stat and an event are set so that the reset has something to wipe.
  DataManager::SetCharacterStat(1, 30);
  DataManager::SetEventContains(44);
  const int clears = DataManager::ClearCount();
  Process(Command::Show, Parameter::End, "3");
  EXPECT_EQ(DataManager::Id(), 20000100);
  // Compared with the count taken before the command, so the check does not depend on where the
  // count started.
  EXPECT_EQ(DataManager::ClearCount(), clears + 1);
  EXPECT_EQ(DataManager::GetCharacterStat(1), 0);
  EXPECT_FALSE(DataManager::GetEventContains(44));
  EXPECT_TRUE(card->Owner()->ActiveSelf());
  // The card receives both the number and the kind of ending, which is all it is handed to choose
  // its content.
  EXPECT_EQ(card->m_value, 3);
  EXPECT_EQ(card->m_type, Parameter::End);
}

// No database object is created here, so the End row has to come straight from the table. The jump
// to the restart id and the death hand-over must work just as they do with the database present.
TEST_F(ChatCommandsTest, ShowFindsTheEndRowInTheTableWithoutAStoryDatabase) {
  std::vector<int> deaths;
  // Replaces the scene change with a recorder, so the test can see which id was handed over and
  // how often.
  ChatUIComponent::SetMoveToDeathScene([&deaths](int id) { deaths.push_back(id); });
  ::End end;
  end.num = 8;
  end.resetID = 10000900;
  Table::End().Add(std::move(end));
  DataManager::SetId(10000500);
  engine::LogCapture log;
  Process(Command::Show, Parameter::Death, "8");
  EXPECT_EQ(DataManager::Id(), 10000900);
  EXPECT_FALSE(log.Contains("Table.End is none"));
  EXPECT_EQ(deaths, (std::vector<int>{8}));
}

TEST_F(ChatCommandsTest, ShowWithABadIdLogsAndUsesZero) {
  DataManager::SetId(10000100);
  engine::LogCapture log;
  // The command's own line gives the bad value and the current row, which is what leads a writer
  // to the faulty script entry. The general parse error follows separately.
  Process(Command::Show, Parameter::PushAlram, "x");
  EXPECT_TRUE(log.Contains("Command.Show/ value :x check !!!!ID : 10000100"));
  EXPECT_TRUE(log.Contains("Cannot parse the value to integer type"));
}

TEST_F(ChatCommandsTest, SetBackgroundShowsAndRemembersThePicture) {
  engine::GameObject* background = engine::GameObject::Create("Background", root_);
  // The image has to be in place before Initialize and before the command, which shows the picture
  // through this field.
  chat_->backgroundImage = background->AddComponent<engine::Image>();
  chat_->Initialize();
  engine::LogCapture log;
  Process(Command::Set, Parameter::Background, "Images/bg_rooftop");
  EXPECT_TRUE(log.Contains("Process Background > Images/bg_rooftop"));
  // The name is kept in the game state as well as shown, separately from the image on screen.
  EXPECT_EQ(DataManager::BackGroundImg(), "Images/bg_rooftop");
  EXPECT_FLOAT_EQ(chat_->backgroundImage->Color().a, 1.0f);
}

TEST_F(ChatCommandsTest, TransiteFadeOutCoversTheScreenForTheRowsDelay) {
  engine::ScreenFade::ResetForTests();
  // Progress moves only when the fade is updated, so the test does this itself once per frame, in
  // the animation phase. Unscaled time keeps it independent of any time scale.
  engine::Runtime::AddHook(engine::FramePhase::Animate,
                           [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
  engine::GameObject::Create("Transition")->AddComponent<vask::util::TransitionComponent>();
  auto* game = engine::GameObject::Create("Game")->AddComponent<vask::ui::GameUIComponent>();
  // The delay of 2 s is used twice, first as the wait before the command and then as the length of
  // the fade.
  ChatData out = Row(10000100, NodeType::Blank, {10000200}, 2.0f);
  SetSlot(out, 1, Command::Transite, Parameter::FadeOut, "0");
  Add(out);
  ChatData in = Row(10000200, NodeType::Blank, {}, 1.0f);
  SetSlot(in, 1, Command::Transite, Parameter::FadeIn, "0");
  Add(in);

  Start(10000100);
  Step(2.1);  // the row's own delay
  ASSERT_EQ(DataManager::Id(), 10000100);
  Step(1.0);
  EXPECT_FALSE(game->interactable);
  EXPECT_FALSE(scroll_->Vertical());
  // About 1.1 s into a 2 s fade, so progress is near 0.55. The wide range allows for a few frames
  // of shift.
  EXPECT_GT(engine::ScreenFade::Get().Progress(), 0.3f);
  EXPECT_LT(engine::ScreenFade::Get().Progress(), 0.7f);
  Step(1.1);
  EXPECT_FLOAT_EQ(engine::ScreenFade::Get().Progress(), 1.0f);
  // Input and scrolling are released separately: input comes back as soon as a fade is over,
  // scrolling only once the screen is visible again.
  EXPECT_TRUE(game->interactable);
  EXPECT_FALSE(scroll_->Vertical());  // still locked until a fade-in completes
  // The next row's delay, then its 1-second fade-in.
  Step(1.2);
  EXPECT_EQ(DataManager::Id(), 10000200);
  Step(1.2);
  EXPECT_FLOAT_EQ(engine::ScreenFade::Get().Progress(), 0.0f);
  EXPECT_TRUE(game->interactable);
  EXPECT_TRUE(scroll_->Vertical());
  EXPECT_FALSE(chat_->IsFading());
  // The fade is shared by the whole process, so it is reset here too and not left over for the
  // next test.
  engine::ScreenFade::ResetForTests();
}

TEST_F(ChatCommandsTest, TransiteWithABadPresetLogsAndUsesPresetZero) {
  engine::ScreenFade::ResetForTests();
  engine::GameObject::Create("Transition")->AddComponent<vask::util::TransitionComponent>();
  // The fade takes its length from the current row's delay, so there has to be a row behind the id
  // set on the next line.
  Add(Row(10000100, NodeType::Blank, {}, 0.5f));
  DataManager::SetId(10000100);
  engine::LogCapture log;
  Process(Command::Transite, Parameter::FadeIn, "soft");
  // The first line names the row and the bad value, the second is the general parse error. Both
  // are expected for the one command.
  EXPECT_TRUE(log.Contains("10000100/Transite value:soft is wrong!!"));
  EXPECT_TRUE(log.Contains("Cannot parse the value to integer value"));
  engine::ScreenFade::ResetForTests();
}

TEST_F(ChatCommandsTest, ShowDeathLeavesForTheDeathScreenAtTheRestartPoint) {
  std::vector<int> deaths;
  ChatUIComponent::SetMoveToDeathScene([&deaths](int id) { deaths.push_back(id); });
  engine::GameObject::Create("Database")->AddComponent<DataBaseManager>();
  ::End end;
  end.num = 8;
  end.resetID = 10000900;
  Table::End().Add(std::move(end));
  DataManager::SetId(10000500);
  // Set so that the empty name at the end shows the music being forgotten on the way to the death
  // screen.
  DataManager::SetBackgroundMusicHistory("bgm_night");
  Process(Command::Show, Parameter::Death, "8");
  // Exactly one entry: the hook is called once, with the ending's number and not with the restart
  // id.
  EXPECT_EQ(deaths, (std::vector<int>{8}));
  EXPECT_EQ(DataManager::Id(), 10000900);
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
}

// The pause takes hold between rows, not inside one. The row after the command is still shown, but
// the step to the row after that is put off until the chat appears again.
TEST_F(ChatCommandsTest, ShowDream2PausesTheChatAndTheFlowStopsAtTheNextContinuation) {
  auto* card = engine::GameObject::Create("Dream2")->AddComponent<vask::ui::Dream2UIComponent>();
  card->Owner()->SetActive(false);
  ChatData row = Row(10000100, NodeType::Blank, {10000200}, 0.1f);
  SetSlot(row, 1, Command::Show, Parameter::Dream2, "5");
  Add(row);
  Add(Row(10000200, NodeType::SystemMessage, {10000300}, 0.1f), "after the interlude");
  Add(Row(10000300, NodeType::SystemMessage, {}, 0.1f), "later");
  Start(10000100);
  Step(1.0);
  EXPECT_TRUE(card->Owner()->ActiveSelf());
  // The chat no longer runs on while the card is open, although one second is far longer than the
  // 0.1 s delays of the rows.
  EXPECT_FALSE(chat_->IsRunningOn());
  // The successor was taken and shown; the chain waits at its continuation.
  EXPECT_EQ(Ids(), (std::vector<int>{10000200}));
  EXPECT_TRUE(chat_->ContinuationDeferred());
  // Picks up the deferred step, so the third row comes without the first two being played again.
  chat_->OnComponentAppears();
  Step(1.0);
  EXPECT_EQ(Ids(), (std::vector<int>{10000200, 10000300}));
}

TEST_F(ChatCommandsTest, SnapToTopOnAMessagePutsItAtTheTopOfTheView) {
  Add(Row(10000100, NodeType::SystemMessage, {}, 0.0f), "page");
  Start(10000100);
  Step(0.2);
  // Adds enough content for the list to scroll. In a list shorter than its view, the last cell
  // could not be brought to the top.
  FillTranscript(12, 150);
  Process(Command::SnapToTop, Parameter::None, "");
  const int last = static_cast<int>(chat_->SaveChatDataList().size()) - 1;
  // The cell's offset less the scroll position is its distance from the top of the view. It equals
  // one spacing, so the usual gap stays above the message.
  EXPECT_FLOAT_EQ(list_->CellOffset(last) - list_->ScrollPosition(), list_->Spacing());
  // A page break only moves the view, so the chat is not paused by it.
  EXPECT_TRUE(chat_->IsRunningOn());
}
