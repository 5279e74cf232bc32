// The interpreter's memory state follows the game's saved progress: the same commands through both leave
// the same stats, locks, flags, unlocks, music, background and clear count, and the conditions read alike.
#include "ChatFixture.h"
#include "chat/DataManagerChatState.h"
#include "chat/interp/ChatInterpreter.h"
#include "chat/interp/MemoryChatState.h"

using namespace chat_test;
using vask::chat::ChatInterpreter;

class ChatStatesTest : public ChatTest {};

TEST_F(ChatStatesTest, TheMemoryStateAndTheGameStateAgreeCommandByCommand) {
  ::End end;
  // Show End with the value "3" finds this record by its num, and its resetID is where both states
  // must stand afterwards.
  end.num = 3;
  end.resetID = 10000900;
  Table::End().Add(std::move(end));
  Add(Row(10000100, NodeType::Blank, {}, 1.5f));

  vask::chat::DataManagerChatState game;
  vask::chat::MemoryChatState memory{6};
  // Both interpreters get equal options and start at the same row, so a difference found later
  // comes from the states behind them.
  ChatInterpreter onGame{game, ChatInterpreter::Options{1, false}};
  ChatInterpreter onMemory{memory, ChatInterpreter::Options{1, false}};
  onGame.Start(10000100);
  onMemory.Start(10000100);

  // The steps build on each other, so their order counts. Character 1 goes to 95 and then gets 20
  // more, and character 3 is set to 150, which tries values above 100 on both sides. Characters 4
  // and 5, and histories 9 and 10, get Disable and Unlock in opposite orders.
  struct Step {
    Command command;
    Parameter param;
    const char* value;
  } steps[] = {
      {Command::Set, Parameter::Character, "1,95"},     {Command::Add, Parameter::Character, "1,20"},
      {Command::Sub, Parameter::Character, "2,5"},      {Command::Set, Parameter::Character, "3,150"},
      {Command::Disable, Parameter::Character, "4"},    {Command::Unlock, Parameter::Character, "4"},
      {Command::Unlock, Parameter::Character, "5"},     {Command::Disable, Parameter::Character, "5"},
      {Command::Add, Parameter::Event, ""},             {Command::Set, Parameter::Event, "41"},
      {Command::Add, Parameter::Event, "42"},           {Command::Sub, Parameter::Event, "42"},
      {Command::Unlock, Parameter::Achievement, "7"},   {Command::Unlock, Parameter::AchievementHint, "8"},
      {Command::Disable, Parameter::History, "9"},      {Command::Unlock, Parameter::History, "9"},
      {Command::Unlock, Parameter::History, "10"},      {Command::Disable, Parameter::History, "10"},
      {Command::Unlock, Parameter::HistoryHint, "11"},  {Command::Set, Parameter::Route, "12"},
      {Command::Unlock, Parameter::CharacterInfo, "13"}, {Command::Play, Parameter::BGM, "bgm_rain"},
      {Command::Set, Parameter::Background, "Images/bg_roof"},
  };
  // Compares everything readable on both sides at the moment of the call. The checks are EXPECTs,
  // so one run reports each difference, and `after` names the step that led to it.
  const auto sameState = [&](const std::string& after) {
    EXPECT_EQ(game.Id(), memory.Id()) << after;
    // Character 0 is named by no step and is compared all the same, so a command that changes the
    // wrong character shows up.
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(game.GetCharacterStat(i), memory.GetCharacterStat(i)) << after << ", character " << i;
      EXPECT_EQ(game.GetCharacterActivate(i), memory.GetCharacterActivate(i)) << after << ", character " << i;
    }
    for (int id : {10000100, 41, 42})
      EXPECT_EQ(game.GetEventContains(id), memory.GetEventContains(id)) << after << ", event " << id;
    // Each id is looked up in each of these lists, not only in the one its step wrote to.
    // Achievement 7 recorded as a history by one state would therefore be found.
    for (int id : {7, 8, 9, 10, 11, 12}) {
      EXPECT_EQ(game.GetAchievementState(id), memory.GetAchievementState(id)) << after << ", " << id;
      EXPECT_EQ(game.GetHistoryState(id), memory.GetHistoryState(id)) << after << ", " << id;
      EXPECT_EQ(game.GetHistoryDisableState(id), memory.GetHistoryDisableState(id)) << after << ", " << id;
      EXPECT_EQ(game.GetRouteState(id), memory.GetRouteState(id)) << after << ", " << id;
      // The hints are read from DataManager directly, as are the music history and the background
      // below, while the memory state answers for itself.
      EXPECT_EQ(DataManager::GetAchievementHintState(id), memory.GetAchievementHintState(id)) << after << ", " << id;
      EXPECT_EQ(DataManager::GetHistoryHintState(id), memory.GetHistoryHintState(id)) << after << ", " << id;
    }
    EXPECT_EQ(game.ClearCount(), memory.ClearCount()) << after;
    EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), memory.GetBackgroundMusicHistory()) << after;
  };
  // Comparing after each command and not once at the end points to the first one that differs. It
  // also catches what a later step would hide: event 42 is added and then taken away again.
  for (const Step& step : steps) {
    onGame.Apply(step.command, step.param, step.value);
    onMemory.Apply(step.command, step.param, step.value);
    sameState(vask::chat::CommandName(step.command) + " " + step.value);
  }
  // The game reads a background never set as its default picture; once set, both keep the name.
  EXPECT_EQ(DataManager::BackGroundImg(), memory.BackGroundImg());
  // Each pair is a character and the number its stat is compared with. Only agreement is asked
  // for, so what the answer itself should be is not fixed here.
  for (const char* pair : {"1,100", "2,0", "3,150", "4,0"})
    EXPECT_EQ(onGame.Condition(Command::BiggerOrEqual, Parameter::Character, pair),
              onMemory.Condition(Command::BiggerOrEqual, Parameter::Character, pair))
        << pair;

  // An ending: restart point, stats back to the default, flags gone, one more clear.
  onGame.Apply(Command::Show, Parameter::End, "3");
  onMemory.Apply(Command::Show, Parameter::End, "3");
  // This compares the two states again, so the checks on the memory state below hold for the
  // game's state as well.
  sameState("Show End");
  EXPECT_EQ(memory.Id(), 10000900);
  // Event 41 was set by a step and not removed by a later one, so it is the ending that clears it.
  EXPECT_FALSE(memory.GetEventContains(41));
}
