// The chat script without a screen: successors by conditions and draws, the replies of the choice kinds,
// the commands' effects on the state and what they leave to a screen, outcomes and chapter changes, on
// small tables in memory. Linked against the interpreter's library alone: no scene, renderer or sound.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "ChatRows.h"
#include "chat/interp/ChatInterpreter.h"
#include "chat/interp/MemoryChatState.h"
#include "data/BinaryWriter.h"
#include "data/Table.h"
#include "engine/base/Log.h"

namespace {

using chat_test::Row;
using chat_test::SetSlot;
using vask::chat::ChatInterpreter;
using vask::chat::ChatObserver;
using vask::chat::ChatStop;
using vask::chat::Command;
using vask::chat::CommandEffect;
using vask::chat::MemoryChatState;
using vask::chat::NodeType;
using vask::chat::Parameter;
using Effect = CommandEffect::Kind;
using Stop = ChatStop::Kind;

// Records the rows a run passes.
struct Trail : ChatObserver {
  std::vector<int> rows;
  std::vector<Effect> effects;
  void OnRow(const ChatData& row) override { rows.push_back(row.num); }
  void OnEffect(const ChatData&, int, const CommandEffect& effect) override {
    // Commands that leave nothing to the screen are dropped, so a test can compare the list with
    // just the effects it expects.
    if (effect.kind != Effect::None) effects.push_back(effect.kind);
  }
};

// The tables are static and outlive a test, so they are emptied on both sides: rows left by one
// test would otherwise change the successors found in the next.
class ChatInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override { Table::ResetForTests(); }
  void TearDown() override { Table::ResetForTests(); }

  static void Add(ChatData row) { Table::ChatData().Add(std::move(row)); }
  // Adds the row an outcome command looks up by id; resetId is the row id the state is expected to
  // hold after the outcome.
  static void AddEnd(int id, int resetId) {
    ::End end;
    end.num = id;
    end.resetID = resetId;
    Table::End().Add(std::move(end));
  }

  // Declared before interp_ because members are initialized in declaration order and the
  // interpreter is built on this state.
  MemoryChatState state_{6};
  // The random test builds a second interpreter with the same options and expects identical draws,
  // so change the options in both places.
  ChatInterpreter interp_{state_, ChatInterpreter::Options{7, false}};
};

// The row offers 100 when its conditions hold and 200 when one fails. Character 2 has the stat 40
// and event 7 is marked, so "2,40" holds for Is but not for Bigger.
TEST_F(ChatInterpreterTest, ConditionsChooseTheSuccessorUpToTheFirstThatFails) {
  state_.SetCharacterStat(2, 40);
  state_.SetEventContains(7);
  struct Case {
    const char* what;
    std::vector<std::pair<Command, std::string>> slots;  // on Character, Contains on Event
    int successor;
    bool thirdLogs;  // slot 3 holds a malformed pair: tested only when reached
  } cases[] = {
      {"no conditions", {}, 100, false},
      {"all hold", {{Command::Is, "2,40"}, {Command::Contains, "7"}}, 100, false},
      {"first fails", {{Command::Bigger, "2,40"}}, 200, false},
      {"second fails, third untested", {{Command::Less, "2,41"}, {Command::Contains, "8"}, {Command::Is, "2"}}, 200,
       false},
      {"third reached and malformed", {{Command::LessOrEqual, "2,40"}, {Command::Contains, "7"}, {Command::Is, "2"}},
       200, true},
  };
  // The log shows how far testing got. In "second fails", 40 is less than 41, event 8 is not
  // marked, and the malformed "2" in slot 3 leaves no message. In the last case the first two
  // hold, slot 3 is reached, logs, and counts as failed: 200.
  for (const auto& c : cases) {
    ChatData row = Row(10000100, NodeType::Blank, {100, 200});
    int slot = 1;
    for (const auto& [command, value] : c.slots)
      SetSlot(row, slot++, command, command == Command::Contains ? Parameter::Event : Parameter::Character, value);
    // A new capture for each case, so a message from an earlier case cannot satisfy this one.
    engine::LogCapture log;
    EXPECT_EQ(interp_.ChooseSuccessor(row), c.successor) << c.what;
    EXPECT_EQ(log.Contains("The value is incomplete"), c.thirdLogs) << c.what;
  }
}

TEST_F(ChatInterpreterTest, RowsWithoutTheSuccessorTheyNeedEndTheFlowAndSayWhy) {
  engine::LogCapture log;
  EXPECT_EQ(interp_.ChooseSuccessor(Row(10000100, NodeType::Blank, {})), 0);
  EXPECT_TRUE(log.Contains("ID:10000100/nextIndices is null !!! "));
  // One successor serves only the case where the conditions hold. Event 5 is not marked, the
  // second entry is needed and absent, and the result is 0 instead of 300.
  ChatData failing = Row(10000200, NodeType::Blank, {300});
  SetSlot(failing, 1, Command::Contains, Parameter::Event, "5");
  EXPECT_EQ(interp_.ChooseSuccessor(failing), 0);
  // A slot of a kind without an entry is reported and counts as empty.
  ChatData marked = Row(10000300, NodeType::NormalDialog_Focused, {400, 500});
  // If the unsupported slot counted as a failed condition, the result would be 500.
  SetSlot(marked, 1, Command::Param, Parameter::None, "portrait");
  EXPECT_EQ(interp_.ChooseSuccessor(marked), 400);
  EXPECT_TRUE(log.Contains("Command Param is Not Contain !!!"));
}

TEST_F(ChatInterpreterTest, RandomDrawsFollowTheSeedAndTakeOnlyPositiveEntries) {
  const ChatData random = Row(10000100, NodeType::Random, {0, 11, 0, 22, 33});
  // The second interpreter gets its own state, so equal draws can come only from equal options and
  // not from something the two share.
  MemoryChatState other{6};
  ChatInterpreter same{other, ChatInterpreter::Options{7, false}};
  std::set<int> seen;
  // The loop is long enough for the three positive entries to turn up; the set then shows that
  // none is missed and that 0 is not drawn.
  for (int i = 0; i < 200; ++i) {
    const int next = interp_.DrawRandomSuccessor(random);
    EXPECT_EQ(next, same.DrawRandomSuccessor(random));
    seen.insert(next);
  }
  EXPECT_EQ(seen, (std::set<int>{11, 22, 33}));
  engine::LogCapture log;
  // With no positive entry there is nothing to draw, and the result is 0 with a message naming the
  // row.
  EXPECT_EQ(interp_.DrawRandomSuccessor(Row(10000200, NodeType::Random, {0, 0})), 0);
  EXPECT_TRUE(log.Contains("10000200 nextChatId is 0 !!!!!"));

  // selectIndexRandom draws over the whole array, a 0 entry included, and tests no condition.
  ChatData any = Row(10000300, NodeType::Blank, {0, 44});
  any.selectIndexRandom = true;
  // Event 999 is not marked. If this condition were tested, the choice would be 44 each time and 0
  // would not appear in the set.
  SetSlot(any, 1, Command::Contains, Parameter::Event, "999");
  std::set<int> drawn;
  for (int i = 0; i < 100; ++i) drawn.insert(interp_.ChooseSuccessor(any));
  EXPECT_EQ(drawn, (std::set<int>{0, 44}));
}

// Each slot of the choice row marks event 900 + slot, so the events show which slots a reply ran.
TEST_F(ChatInterpreterTest, EachReplyTakesItsSuccessorAndRunsOnlyItsSlots) {
  // Select1, Select3 and Select4 pair reply n with successor entry n and slot n + 1. Select gives
  // two slots to a reply and takes the second reply's successor from entry 2, which is why reply 1
  // leads to 103 with slots 3 and 4.
  struct Case {
    NodeType kind;
    int reply;
    int successor;  // the row play goes on at; the choice itself when the reply has none
    std::set<int> slots;
  } cases[] = {
      {NodeType::Select1, 0, 101, {1}},
      {NodeType::Select, 0, 101, {1, 2}},
      {NodeType::Select, 1, 103, {3, 4}},
      {NodeType::Select3, 0, 101, {1}},
      {NodeType::Select3, 1, 102, {2}},
      {NodeType::Select3, 2, 103, {3}},
      {NodeType::Select4, 0, 101, {1}},
      {NodeType::Select4, 1, 102, {2}},
      {NodeType::Select4, 2, 103, {3}},
      {NodeType::Select4, 3, 104, {4}},
  };
  for (const auto& c : cases) {
    // The cases reuse the same row ids and event numbers, so both the tables and the marks of the
    // previous case have to go.
    Table::ResetForTests();
    state_.Reset();
    ChatData choice = Row(10000100, c.kind, {10000101, 10000102, 10000103, 10000104});
    for (int slot = 1; slot <= 4; ++slot) SetSlot(choice, slot, Command::Add, Parameter::Event, std::to_string(900 + slot));
    Add(choice);
    // The targets are choices themselves, so play halts on the row the reply led to and stop.id
    // names it.
    for (int id = 10000101; id <= 10000104; ++id) Add(Row(id, NodeType::Select1, {}));
    interp_.Start(10000100);
    ASSERT_EQ(interp_.Run().kind, Stop::Choice);
    const ChatStop stop = interp_.Pick(c.reply);
    const std::string what = std::to_string(static_cast<int>(c.kind)) + " reply " + std::to_string(c.reply);
    EXPECT_EQ(stop.kind, Stop::Choice) << what;
    EXPECT_EQ(stop.id, 10000000 + c.successor) << what;
    std::set<int> ran;
    // Turns the marks back into slot numbers: events 903 and 904 give {3, 4}.
    for (int slot = 1; slot <= 4; ++slot)
      if (state_.GetEventContains(900 + slot)) ran.insert(slot);
    EXPECT_EQ(ran, c.slots) << what;
  }
}

TEST_F(ChatInterpreterTest, AReplyWithoutItsSuccessorStaysOnTheChoiceAndRunsItsSlotsAfterTheMove) {
  // A Select with two entries has no entry 2: the second reply leaves play on the choice.
  ChatData choice = Row(10000100, NodeType::Select, {10000200, 10000300});
  // Slot 3 belongs to the second reply of a Select. Its effect on character 1 shows that the slots
  // run even when the reply has nowhere to go.
  SetSlot(choice, 3, Command::Add, Parameter::Character, "1,5");
  Add(choice);
  // An empty Add Event marks the current row: the one the reply moved to.
  ChatData select3 = Row(10000200, NodeType::Select3, {10000400, 10000500});
  // Slot 1 goes with the first reply and slot 3 with the third, which has no successor here. Both
  // leave the value empty so that the marked id tells which row was current when the slot ran.
  SetSlot(select3, 1, Command::Add, Parameter::Event, "");
  SetSlot(select3, 3, Command::Add, Parameter::Event, "");
  Add(select3);
  Add(Row(10000400, NodeType::Select1, {}));
  interp_.Start(10000100);
  interp_.Run();
  // The second reply needs entry 2, and this row has entries 0 and 1.
  ChatStop stop = interp_.Pick(1);
  EXPECT_EQ(stop.kind, Stop::Choice);
  EXPECT_EQ(stop.id, 10000100);
  EXPECT_EQ(state_.GetCharacterStat(1), 5);

  stop = interp_.Pick(0);
  ASSERT_EQ(stop.id, 10000200);
  stop = interp_.Pick(2);  // no entry 2: stays, and slot 3 marks the choice itself
  EXPECT_EQ(stop.id, 10000200);
  EXPECT_TRUE(state_.GetEventContains(10000200));
  stop = interp_.Pick(0);
  EXPECT_EQ(stop.id, 10000400);
  // Slot 1 marked 10000400, not the choice 10000200, so the move comes before the slots.
  EXPECT_TRUE(state_.GetEventContains(10000400));
}

// Each outcome sends the state to the resetID of End row 3, here 20000100. End also clears the
// progress, while Dream and Death keep the stat of 30 and the mark on event 44.
TEST_F(ChatInterpreterTest, OutcomesLeaveTheStateAtTheRestartPoint) {
  struct Case {
    Parameter kind;
    Effect outcome;
    bool progressKept;  // stats and flags survive
    int clears;
  } cases[] = {
      {Parameter::End, Effect::End, false, 1},
      {Parameter::Dream, Effect::Dream, true, 0},
      {Parameter::Death, Effect::Death, true, 0},
  };
  for (const auto& c : cases) {
    Table::ResetForTests();
    // Besides the progress this zeroes the counters read below; without it the clear made by End
    // would still be counted in the Dream case.
    state_.Reset();
    AddEnd(3, 20000100);
    ChatData row = Row(10000100, NodeType::SystemMessage, {});
    // Runs in the slot before the outcome, so there is a music history to lose. The empty history
    // checked at the end therefore comes from the outcome.
    SetSlot(row, 1, Command::Play, Parameter::BGM, "bgm_rain");
    SetSlot(row, 2, Command::Show, c.kind, "3");
    Add(row);
    state_.SetCharacterUnLock(1);
    state_.SetCharacterStat(1, 30);
    state_.SetEventContains(44);
    interp_.Start(10000100);
    const ChatStop stop = interp_.Run();
    const int what = static_cast<int>(c.kind);
    EXPECT_EQ(stop.kind, Stop::Outcome) << what;
    EXPECT_EQ(stop.outcome, c.outcome) << what;
    EXPECT_EQ(stop.endId, 3) << what;
    EXPECT_EQ(state_.Id(), 20000100) << what;
    EXPECT_EQ(state_.GetCharacterStat(1) == 30, c.progressKept) << what;
    EXPECT_EQ(state_.GetEventContains(44), c.progressKept) << what;
    EXPECT_EQ(state_.ClearCount(), c.clears) << what;
    // Every kind saves exactly once, including End, which clears as well.
    EXPECT_EQ(state_.OutcomesSaved(), 1) << what;
    EXPECT_EQ(state_.GetBackgroundMusicHistory(), "") << what;
  }
}

TEST_F(ChatInterpreterTest, AnOutcomeWithoutItsEndRowStaysOnTheRowAndAnInterludeDoesNotStop) {
  ChatData row = Row(10000100, NodeType::Blank, {10000200});
  // No End row is added in this test, so id 8 cannot be found and there is no restart point to
  // move to.
  SetSlot(row, 1, Command::Show, Parameter::Death, "8");
  Add(row);
  engine::LogCapture log;
  interp_.Start(10000100);
  ChatStop stop = interp_.Run();
  EXPECT_EQ(stop.kind, Stop::Outcome);
  EXPECT_TRUE(log.Contains("id:8 / Table.End is none !!"));
  // The successor still applies after the row's commands, as beneath an outcome screen.
  EXPECT_EQ(state_.Id(), 10000200);

  Table::ResetForTests();
  ChatData interlude = Row(10000100, NodeType::Blank, {10000200});
  // Dream2 yields an interlude instead of an outcome. Run carries on to the choice at 10000200,
  // and the trail is the one place where the interlude is seen.
  SetSlot(interlude, 1, Command::Show, Parameter::Dream2, "5");
  Add(interlude);
  Add(Row(10000200, NodeType::Select1, {}));
  Trail trail;
  interp_.Start(10000100);
  stop = interp_.Run(&trail);
  EXPECT_EQ(stop.kind, Stop::Choice);
  EXPECT_EQ(trail.effects, (std::vector<Effect>{Effect::Interlude}));
}

TEST_F(ChatInterpreterTest, ASuccessorInAnotherChapterStopsForTheChapterChange) {
  Add(Row(10000100, NodeType::NormalDialog, {10000200}));
  Add(Row(10000200, NodeType::Image, {20000100}));
  Trail trail;
  interp_.Start(10000100);
  ChatStop stop = interp_.Run(&trail);
  EXPECT_EQ(stop.kind, Stop::ChapterChange);
  // The stop names the row wanted next, while the state stays on the last row played. The caller
  // loads the new chapter first and then starts at stop.id.
  EXPECT_EQ(stop.id, 20000100);
  EXPECT_EQ(state_.Id(), 10000200);
  EXPECT_EQ(trail.rows, (std::vector<int>{10000100, 10000200}));

  // The next chapter's table replaces this one's rows.
  BinaryWriter writer;
  // The rows are written back to back, and LoadChapter returns how many it read.
  WriteFields(Row(20000100, NodeType::SystemMessage, {20000200}), writer);
  WriteFields(Row(20000200, NodeType::Select4, {}), writer);
  const auto& bytes = writer.Bytes();
  // The argument is a view of the writer's buffer, not a copy, so the writer has to outlive the
  // call.
  EXPECT_EQ(ChatInterpreter::LoadChapter({reinterpret_cast<const char*>(bytes.data()), bytes.size()}), 2u);
  // Loading replaces the table. If rows were merely added, the first chapter's row would still be
  // found.
  EXPECT_EQ(ChatInterpreter::Row(10000100), nullptr);
  interp_.Start(stop.id);
  stop = interp_.Run();
  EXPECT_EQ(stop.kind, Stop::Choice);
  EXPECT_EQ(stop.id, 20000200);
  EXPECT_EQ(stop.options, 4);
}

// The expected id depends on the stop. Ended reports the row that could not go on, Missing reports
// the successor that has no row, and the unknown kind 19 ends play although it has a successor.
TEST_F(ChatInterpreterTest, RunStopsWhereTheFlowEnds) {
  struct Case {
    const char* what;
    std::vector<ChatData> rows;
    Stop stop;
    int id;
  } cases[] = {
      {"successor 0", {Row(10000100, NodeType::Blank, {10000200}), Row(10000200, NodeType::Stat, {0})}, Stop::Ended,
       10000200},
      {"no row", {Row(10000100, NodeType::Blank, {10000300})}, Stop::Missing, 10000300},
      {"unknown kind", {Row(10000100, static_cast<NodeType>(19), {10000200})}, Stop::Ended, 10000100},
      {"random without candidates", {Row(10000100, NodeType::Random, {0})}, Stop::Ended, 10000100},
      {"a loop without choices", {Row(10000100, NodeType::Blank, {10000200}), Row(10000200, NodeType::Blank, {10000100})},
       Stop::Limit, 10000100},
  };
  for (const auto& c : cases) {
    Table::ResetForTests();
    for (const ChatData& row : c.rows) Add(row);
    interp_.Start(10000100);
    // The limit is what ends the loop case. Fifty is even, so that many moves between the two rows
    // lead back to 10000100; an odd limit would change the expected id.
    const ChatStop stop = interp_.Run(nullptr, 50);
    EXPECT_EQ(stop.kind, c.stop) << c.what;
    EXPECT_EQ(stop.id, c.id) << c.what;
  }
}

TEST_F(ChatInterpreterTest, CommandsSayWhatIsLeftToTheScreen) {
  // The fades report 2.5 seconds, which comes from this row and not from their values, so the row
  // has to be in the table and its id current before any command is applied.
  Add(Row(10000100, NodeType::Blank, {}, 2.5f));
  state_.SetId(10000100);
  struct Case {
    Command command;
    Parameter param;
    const char* value;
    Effect kind;
    // Taken from the value by the commands that carry a number: "900" gives 900 and "3" gives 3,
    // while "soft" cannot be read and gives 0.
    int id;
    float seconds;
  } cases[] = {
      {Command::Play, Parameter::BGM, "bgm_rain", Effect::PlayMusic, 0, 0},
      {Command::Play, Parameter::EFM, "efm_door", Effect::PlayEffect, 0, 0},
      {Command::Stop, Parameter::BGM, "", Effect::StopMusic, 0, 0},
      {Command::Stop, Parameter::EFM, "", Effect::None, 0, 0},
      {Command::Set, Parameter::Background, "Images/bg_roof", Effect::Background, 0, 0},
      {Command::Show, Parameter::PushAlram, "900", Effect::Notice, 900, 0},
      {Command::Show, Parameter::Prologue, "1", Effect::None, 0, 0},
      {Command::Transite, Parameter::FadeOut, "3", Effect::FadeOut, 3, 2.5f},
      {Command::Transite, Parameter::FadeIn, "soft", Effect::FadeIn, 0, 2.5f},
      {Command::Transite, Parameter::None, "1", Effect::Skip, 0, 0},
      {Command::SnapToTop, Parameter::None, "", Effect::SnapToTop, 0, 0},
      {Command::Param, Parameter::None, "x", Effect::None, 0, 0},
  };
  for (const auto& c : cases) {
    const CommandEffect effect = interp_.Apply(c.command, c.param, c.value);
    EXPECT_EQ(effect.kind, c.kind) << vask::chat::CommandName(c.command) << " " << c.value;
    EXPECT_EQ(effect.id, c.id) << vask::chat::CommandName(c.command) << " " << c.value;
    EXPECT_FLOAT_EQ(effect.seconds, c.seconds) << vask::chat::CommandName(c.command) << " " << c.value;
  }
  // The background goes two ways: the effect carries the path for the screen, and the state keeps
  // it.
  EXPECT_EQ(interp_.Apply(Command::Set, Parameter::Background, "Images/bg_roof").value, "Images/bg_roof");
  EXPECT_EQ(state_.BackGroundImg(), "Images/bg_roof");
  // The history holds one track: bgm_night replaces the bgm_rain left by the first case.
  interp_.Apply(Command::Play, Parameter::BGM, "bgm_night");
  EXPECT_EQ(state_.GetBackgroundMusicHistory(), "bgm_night");
}

TEST_F(ChatInterpreterTest, StateEffectsOfTheCommands) {
  state_.SetId(10000300);
  interp_.Apply(Command::Add, Parameter::Event, "");
  EXPECT_TRUE(state_.GetEventContains(10000300));
  // A value that is no number falls back to the current row just as an empty one does, so this
  // takes back the mark set above.
  interp_.Apply(Command::Sub, Parameter::Event, "x");
  EXPECT_FALSE(state_.GetEventContains(10000300));
  // The stat is not capped at 100. The subtraction after it would give 150 - 200 = -50 and stops
  // at 0.
  interp_.Apply(Command::Set, Parameter::Character, "3,150");
  EXPECT_EQ(state_.GetCharacterStat(3), 150);
  interp_.Apply(Command::Sub, Parameter::Character, "3,200");
  EXPECT_EQ(state_.GetCharacterStat(3), 0);
  interp_.Apply(Command::Add, Parameter::Character, "3,4,5");  // not a pair: nothing
  EXPECT_EQ(state_.GetCharacterStat(3), 0);
  interp_.Apply(Command::Set, Parameter::Route, "12");
  EXPECT_TRUE(state_.GetRouteState(12));
  interp_.Apply(Command::Unlock, Parameter::Character, "2");
  // Condition reads what Apply wrote, so each unlock and disable is checked through the same path
  // a row's conditions take.
  EXPECT_TRUE(interp_.Condition(Command::Contains, Parameter::Character, "2"));
  interp_.Apply(Command::Disable, Parameter::Character, "2");
  EXPECT_FALSE(interp_.Condition(Command::Contains, Parameter::Character, "2"));
  interp_.Apply(Command::Unlock, Parameter::History, "6");
  EXPECT_TRUE(interp_.Condition(Command::Contains, Parameter::History, "6"));
  interp_.Apply(Command::Disable, Parameter::History, "6");
  EXPECT_FALSE(interp_.Condition(Command::Contains, Parameter::History, "6"));
  engine::LogCapture log;
  // The unreadable number is logged and then used as 0, so achievement 0 is the one that gets
  // unlocked.
  interp_.Apply(Command::Unlock, Parameter::Achievement, "four");
  EXPECT_TRUE(log.Contains("Cannot parse the value to integer type."));
  EXPECT_TRUE(state_.GetAchievementState(0));
}

}  // namespace
