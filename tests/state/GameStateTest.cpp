// The game-state model: position, characters, event flags, unlock states, presentation state.
#include <gmock/gmock.h>

#include "StateFixture.h"
#include "engine/base/Log.h"

namespace state_test {
namespace {

using vask::util::DataManager;
using vask::util::NotificationUtility;
using Message = NotificationUtility::MessageInfo;
using Type = NotificationUtility::MessageType;

using GameStateTest = StateTest;

// The timeline follows the id upward only: 20000100 leaves 30000150 alone, while 30000200 lifts it
// to 30000200.
TEST_F(GameStateTest, IdRaisesTheTimelineOnlyBeyondIt) {
  DataManager::SetTimeLineChatID(30000150);
  DataManager::SetId(20000100);
  EXPECT_EQ(DataManager::Id(), 20000100);
  EXPECT_EQ(DataManager::TimeLineChatID(), 30000150);
  DataManager::SetId(30000200);
  EXPECT_EQ(DataManager::TimeLineChatID(), 30000200);
  // A plain write of the timeline is not checked against the id.
  DataManager::SetTimeLineChatID(5);
  EXPECT_EQ(DataManager::TimeLineChatID(), 5);
  EXPECT_EQ(DataManager::Id(), 30000200);
}

// The cases fit an id made of the chapter times 10000000 plus a row number: 160000100 is chapter
// 16, row 100. Row 100 counts as the first of its chapter, so 20000101 and 990000000, with rows
// 101 and 0, do not.
TEST_F(GameStateTest, ChapterAndFirstRowOfChapter) {
  struct Case {
    int id;
    int chapter;
    bool first;
  };
  for (const Case& c : {Case{10000100, 1, true}, Case{990000000, 99, false}, Case{20000100, 2, true},
                        Case{20000101, 2, false}, Case{160000100, 16, true}}) {
    DataManager::SetId(c.id);
    EXPECT_EQ(DataManager::Chapter(), c.chapter) << c.id;
    EXPECT_EQ(DataManager::IsChatIdInitiativeId(), c.first) << c.id;
  }
}

// The stored value is clamped to 0 to 100, but the message carries the requested change: 90 + 30
// is stored as 100 and announced as 30, and 10 - 30 is stored as 0 and announced as -30.
TEST_F(GameStateTest, AdjustClampsAndAnnouncesOnlyUnlockedCharactersWithTheDeltaAskedFor) {
  AddCharacters(3);
  DataManager::SetCharacterUnLock(0);  // makes the list too
  DataManager::SetCharacterUnLock(1);
  DataManager::SetCharacterStat(0, 90);
  DataManager::SetCharacterStat(1, 10);
  DataManager::SetCharacterStat(2, 50);
  engine::LogCapture log;

  DataManager::AdjustCharacterStat(0, 30);
  DataManager::AdjustCharacterStat(1, -30);
  DataManager::AdjustCharacterStat(2, 30);  // locked: changes, but no banner

  EXPECT_EQ(DataManager::GetCharacterStat(0), 100);
  EXPECT_EQ(DataManager::GetCharacterStat(1), 0);
  EXPECT_EQ(DataManager::GetCharacterStat(2), 80);
  const auto& queue = NotificationUtility::Ins().MessageQueue();
  // ElementsAre checks order and exact length. The queue therefore also shows that neither the
  // unlocks nor the plain SetCharacterStat calls above were announced, and that the locked
  // character 2 was left out.
  EXPECT_THAT(queue, ::testing::ElementsAre(Message{Type::StatChanged, 0, 30, "null"},
                                            Message{Type::StatChanged, 1, -30, "null"}));
  EXPECT_TRUE(log.Contains("Notification Appended: Id 0, Amount 30"));
  EXPECT_TRUE(log.Contains("Notification Appended: Id 1, Amount -30"));
}

// 2147483600 + 1000 is beyond the largest 32-bit int, 2147483647. A wrapped sum would be negative
// and clamp to 0, so the expected 100 shows that the addition does not wrap.
TEST_F(GameStateTest, AdjustOfAStatBeyondTheRangeDoesNotOverflow) {
  AddCharacters(1);
  // Writing a state, even false, creates the character list. Without it the stat write below would
  // find no entry and only log.
  DataManager::SetCharacterState(0, false);
  DataManager::SetCharacterStat(0, 2147483600);
  DataManager::AdjustCharacterStat(0, 1000);
  EXPECT_EQ(DataManager::GetCharacterStat(0), 100);
}

// SetCharacterStat stores 150 as it is, unlike AdjustCharacterStat, which clamps. Code that needs
// the range kept must go through the adjusting call.
TEST_F(GameStateTest, SetStatIsNotClampedAndBadIndicesAreLoggedAndChangeNothing) {
  AddCharacters(2);
  engine::LogCapture log;
  // The table already has two rows, but the character list is separate and is made by the first
  // state or lock write, so this write has nowhere to go.
  DataManager::SetCharacterStat(0, 150);  // no list yet
  EXPECT_TRUE(log.Contains("_characterData[0] is null"));
  DataManager::SetCharacterState(0, false);
  DataManager::SetCharacterStat(0, 150);
  EXPECT_EQ(DataManager::GetCharacterStat(0), 150);

  log.Clear();
  DataManager::SetCharacterStat(5, 1);
  EXPECT_TRUE(log.Contains("_characterData[5] is null"));
  // Reading past the end answers 0 like a negative index does, but this case is logged.
  EXPECT_EQ(DataManager::GetCharacterStat(5), 0);
  EXPECT_TRUE(log.Contains("GetCharacterStat Character Table index wrong !! :5"));
  log.Clear();
  EXPECT_EQ(DataManager::GetCharacterStat(-1), 0);
  EXPECT_EQ(log.Lines().size(), 0u);  // a negative index answers 0 silently
  DataManager::AdjustCharacterStat(7, 3);
  // Adjusting a character that does not exist must not leave a message for the interface to show.
  EXPECT_TRUE(NotificationUtility::Ins().MessageQueue().empty());
  EXPECT_FALSE(DataManager::GetCharacterState(7));
  EXPECT_FALSE(DataManager::GetCharacterLock(-3));
  // With two characters the last valid index is 1, so 2 tests the first index past the end.
  EXPECT_FALSE(DataManager::GetCharacterActivate(2));
}

// Getters answer false while the list is missing and leave it missing. The first write then
// creates an entry for each table row, hence size 2 although only index 1 was named.
TEST_F(GameStateTest, ReadsNeverCreateTheList) {
  AddCharacters(2);
  EXPECT_FALSE(DataManager::GetCharacterState(0));
  EXPECT_FALSE(DataManager::GetCharacterActivate(0));
  EXPECT_TRUE(DataManager::CharacterList().empty());
  DataManager::SetCharacterLock(1);
  EXPECT_EQ(DataManager::CharacterList().size(), 2u);
}

// Three answers are kept apart. GetCharacterState tells whether the character was ever unlocked,
// GetCharacterLock whether it was locked again afterwards, and GetCharacterActivate is true only
// when the first holds and the second does not.
TEST_F(GameStateTest, LockUnlockRelock) {
  AddCharacters(2);
  engine::LogCapture log;
  // Locking needs an earlier unlock; otherwise it is refused with a log line and no flag changes.
  DataManager::SetCharacterLock(0);  // never unlocked
  EXPECT_TRUE(log.Contains("Character:0 is Locked!!!"));
  EXPECT_FALSE(DataManager::GetCharacterLock(0));
  EXPECT_FALSE(DataManager::GetCharacterState(0));

  DataManager::SetCharacterUnLock(0);
  EXPECT_TRUE(DataManager::GetCharacterActivate(0));
  DataManager::SetCharacterLock(0);
  EXPECT_TRUE(DataManager::GetCharacterLock(0));
  EXPECT_TRUE(DataManager::GetCharacterState(0));  // still met
  EXPECT_FALSE(DataManager::GetCharacterActivate(0));
  DataManager::SetCharacterUnLock(0);
  EXPECT_FALSE(DataManager::GetCharacterLock(0));
  EXPECT_TRUE(DataManager::GetCharacterState(0));
  EXPECT_TRUE(DataManager::GetCharacterActivate(0));
}

// Covers the three possible histories: character 0 unlocked and locked again, 1 never unlocked, 2
// unlocked. The reset sets the stats 40, 41 and 42 to 0 and clears the lock of 0, which is then
// available again, while 1 stays locked.
TEST_F(GameStateTest, ResetCharactersStatKeepsUnlocksAndClearsRelocks) {
  AddCharacters(3);
  DataManager::SetCharacterUnLock(0);
  DataManager::SetCharacterLock(0);
  DataManager::SetCharacterUnLock(2);
  for (int i = 0; i < 3; ++i) DataManager::SetCharacterStat(i, 40 + i);
  DataManager::ResetCharactersStat();
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(DataManager::GetCharacterStat(i), 0) << i;
    EXPECT_FALSE(DataManager::GetCharacterLock(i)) << i;
  }
  EXPECT_TRUE(DataManager::GetCharacterState(0));
  EXPECT_FALSE(DataManager::GetCharacterState(1));
  EXPECT_TRUE(DataManager::GetCharacterState(2));
}

TEST_F(GameStateTest, EventFlagsAreKeysOfTheAutoSaveFile) {
  DataManager::SetEventContains(5);
  // Setting a flag twice is harmless, since both writes go to the same key.
  DataManager::SetEventContains(5);
  DataManager::SetEventContains(12);
  EXPECT_TRUE(DataManager::GetEventContains(5));
  EXPECT_FALSE(DataManager::GetEventContains(6));
  auto stored = engine::SaveFile::LoadInt("EventsData_5", DataManager::AutoSavedGameDataFilePath);
  EXPECT_TRUE(stored.Ok());
  // The key is the prefix followed by the event number, and the stored value is the number itself.
  EXPECT_EQ(stored.value, 5);
  auto keys = engine::SaveFile::GetKeys(DataManager::AutoSavedGameDataFilePath);
  // The keys come back sorted as text and not in order of writing, so 12 stands before 5.
  EXPECT_THAT(keys.value, ::testing::ElementsAre("EventsData_12", "EventsData_5"));

  DataManager::UnsetEventContains(12);
  DataManager::UnsetEventContains(99);  // absent: harmless
  EXPECT_FALSE(DataManager::GetEventContains(12));

  // Any key containing the prefix goes; others stay.
  engine::SaveFile::SaveInt("OldEventsData_3", 3, DataManager::AutoSavedGameDataFilePath);
  engine::SaveFile::SaveInt("ChatID", 10000200, DataManager::AutoSavedGameDataFilePath);
  DataManager::ResetEventLog();
  keys = engine::SaveFile::GetKeys(DataManager::AutoSavedGameDataFilePath);
  EXPECT_THAT(keys.value, ::testing::ElementsAre("ChatID"));
}

// Setting a flag writes it to the file at once, so it is there after a restart although the test
// never asks for a save.
TEST_F(GameStateTest, EventFlagsSurviveARestartWithoutASave) {
  DataManager::SetEventContains(7);
  Restart();
  EXPECT_TRUE(DataManager::GetEventContains(7));
}

// ROUTE_ALL_UNLOCK overrides the answers of the unlock queries without touching stored data. The
// chapter query still needs a route row of that chapter, which is why one is added for chapter 3.
TEST_F(GameStateTest, UnlockAllAnswersTrueForUnlockQueriesOnly) {
  AddCharacters(2);
  ::Route route;
  route.num = 4001;
  route.chapter = 3;
  Table::Route().Add(route);
  vask::global::GameSetting::Instance().ROUTE_ALL_UNLOCK = true;
  EXPECT_TRUE(DataManager::GetAchievementState(1));
  EXPECT_TRUE(DataManager::GetAchievementHintState(1));
  EXPECT_TRUE(DataManager::GetHistoryState(1));
  EXPECT_TRUE(DataManager::GetHistoryHintState(1));
  EXPECT_TRUE(DataManager::GetRouteState(1));
  EXPECT_TRUE(DataManager::GetCharacterState(0));
  EXPECT_TRUE(DataManager::CheckUnlockRouteByChapter(3));
  EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(4));  // no route row of that chapter
  // These answer from the stored data.
  EXPECT_FALSE(DataManager::GetHistoryDisableState(1));
  // With the switch on, a character can count as unlocked and still not be active, because this
  // getter ignores the switch.
  EXPECT_FALSE(DataManager::GetCharacterActivate(0));
  EXPECT_FALSE(DataManager::GetEventContains(1));
  vask::global::GameSetting::Instance().ROUTE_ALL_UNLOCK = false;
  // The stored answers return once the switch is off, so the queries made while it was on have
  // unlocked nothing.
  EXPECT_FALSE(DataManager::GetAchievementState(1));
  EXPECT_FALSE(DataManager::GetCharacterState(0));
}

// Runs the same round for each kind of state: false at first, true after the set, false after
// clearing. Number 4 must stay false throughout, which shows that the number is part of the key.
TEST_F(GameStateTest, CollectionStatesUseTheirOwnKeys) {
  struct Case {
    void (*set)(int, bool);
    bool (*get)(int);
    const char* key;
  };
  const Case cases[] = {
      {DataManager::SetAchievementHintState, DataManager::GetAchievementHintState, "AchievementHint_3_State"},
      {DataManager::SetHistoryHintState, DataManager::GetHistoryHintState, "HistoryHint_3_State"},
      {DataManager::SetHistoryDisableState, DataManager::GetHistoryDisableState, "HistoryDisable_3_State"},
      {DataManager::SetRouteState, DataManager::GetRouteState, "Route_3_State"},
      {DataManager::SetHistoryState, DataManager::GetHistoryState, "History_3_State"},
      {DataManager::SetAchievementState, DataManager::GetAchievementState, "Achievement_3_State"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.get(3)) << c.key;
    c.set(3, true);
    EXPECT_TRUE(c.get(3)) << c.key;
    EXPECT_FALSE(c.get(4)) << c.key;
    // Reading the file directly pins the exact key. A setter and getter that shared a wrong key
    // would still agree with each other, yet could not read existing saves.
    auto stored = engine::SaveFile::LoadBool(c.key, DataManager::CollectibleItemDataFilePath);
    EXPECT_TRUE(stored.Ok() && stored.value) << c.key;
    c.set(3, false);
    EXPECT_FALSE(c.get(3)) << c.key;
  }
}

// Only the change from locked to unlocked counts: it raises the updated flag and queues one
// message. Repeating the unlock does neither.
TEST_F(GameStateTest, AnAchievementUnlockedTwiceIsAnnouncedOnce) {
  EXPECT_FALSE(DataManager::AchievementUpdated());
  DataManager::SetAchievementState(8, true);
  EXPECT_TRUE(DataManager::AchievementUpdated());
  // The flag has to be cleared here, or the check after the second unlock could not tell a new
  // raise from the old one.
  DataManager::SetAchievementUpdated(false);  // the screen has seen it
  DataManager::SetAchievementState(8, true);
  EXPECT_FALSE(DataManager::AchievementUpdated());
  EXPECT_THAT(NotificationUtility::Ins().MessageQueue(),
              ::testing::ElementsAre(Message{Type::AchievementUnlocked, 8, 0, ""}));
  // Setting false never announces.
  DataManager::SetAchievementState(9, false);
  EXPECT_EQ(NotificationUtility::Ins().MessageQueue().size(), 1u);
}

// Follows the same rule as achievements, where only the first unlock raises the flag, but it never
// puts a message in the queue.
TEST_F(GameStateTest, AHistoryUnlockRaisesItsNotifierWithoutABanner) {
  DataManager::SetHistoryState(2, true);
  EXPECT_TRUE(DataManager::HistoryUpdated());
  DataManager::SetHistoryUpdated(false);
  DataManager::SetHistoryState(2, true);
  EXPECT_FALSE(DataManager::HistoryUpdated());
  EXPECT_TRUE(NotificationUtility::Ins().MessageQueue().empty());
}

// Chapter 2 has routes 4002 and 4003. Only the later one is unlocked, so a check that stopped at
// the first route of the chapter would fail here.
TEST_F(GameStateTest, RouteOfAChapterIsUnlockedByAnyOfItsRoutes) {
  for (auto [num, chapter] : {std::pair{4001, 1}, std::pair{4002, 2}, std::pair{4003, 2}}) {
    ::Route route;
    route.num = num;
    route.chapter = chapter;
    Table::Route().Add(route);
  }
  EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(2));
  DataManager::SetRouteState(4003, true);
  EXPECT_TRUE(DataManager::CheckUnlockRouteByChapter(2));
  EXPECT_FALSE(DataManager::CheckUnlockRouteByChapter(1));
}

TEST_F(GameStateTest, BrokenCollectionFileReadsAsLockedAndIsLogged) {
  // The bytes are written raw, past the normal save format, so the next read meets a file it
  // cannot parse. The getter must then answer locked and log an error naming the file.
  std::vector<std::uint8_t> garbage(600, 0x5A);
  ASSERT_TRUE(engine::SaveFile::SaveRawBytes(garbage, DataManager::CollectibleItemDataFilePath).Ok());
  engine::LogCapture log;
  EXPECT_FALSE(DataManager::GetAchievementState(1));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "CollectableItemData.bytes"));
}

TEST_F(GameStateTest, BackgroundImageDefaultsAndEmptyReadsDefault) {
  EXPECT_EQ(DataManager::BackGroundImg(), "default");
  DataManager::SetBackGroundImg("");
  EXPECT_EQ(DataManager::BackGroundImg(), "default");
  DataManager::SetBackGroundImg("bg_rooftop");
  // After the restart the value can only come from storage, so the setter must have written it.
  Restart();
  EXPECT_EQ(DataManager::BackGroundImg(), "bg_rooftop");
}

TEST_F(GameStateTest, MusicHistoryIsStoredAtOnce) {
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
  DataManager::SetBackgroundMusicHistory("bgm_op_bubbles");
  Restart();
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "bgm_op_bubbles");
  DataManager::SetBackgroundMusicHistory("");
  EXPECT_EQ(DataManager::GetBackgroundMusicHistory(), "");
}

TEST_F(GameStateTest, CharacterInfoListAppendsEachIdOnce) {
  DataManager::InitPlayerData();  // fresh install: the list lives in the auto-save file
  EXPECT_TRUE(DataManager::GetCharacterInfoAddList().empty());
  // Initialising creates the key even though the list is empty, so an existing key does not mean
  // that any character was added.
  EXPECT_TRUE(engine::SaveFile::KeyExists("CharacterInfoAddList", DataManager::AutoSavedGameDataFilePath).value);
  DataManager::SetCharacterInfoAddList(30);
  DataManager::SetCharacterInfoAddList(31);
  DataManager::SetCharacterInfoAddList(30);
  // The repeated 30 is ignored and keeps its first position, so the list shows the order of first
  // additions.
  EXPECT_THAT(DataManager::GetCharacterInfoAddList(), ::testing::ElementsAre(30, 31));
}

// A new game clears the progress of the current run, namely position, event flags, stats and
// transcript. What the player has unlocked, characters and achievements alike, is kept.
TEST_F(GameStateTest, NewGameResetsFlagsStatsTranscriptAndPosition) {
  AddCharacters(2);
  DataManager::SetCharacterUnLock(1);
  DataManager::SetCharacterStat(1, 70);
  DataManager::SetEventContains(3);
  DataManager::SetAchievementState(4, true);
  // This also lifts the timeline to 30000500, the value expected to outlast the new game below.
  DataManager::SetId(30000500);
  std::vector<vask::data::SavedChatData> rows{{30000400, true}};
  DataManager::SaveChatData(&rows);

  DataManager::NewGame();

  EXPECT_EQ(DataManager::Id(), 10000100);
  // The position goes back to the first row of chapter 1, but a lower id never lowers the
  // timeline, so the furthest point reached is kept.
  EXPECT_EQ(DataManager::TimeLineChatID(), 30000500);
  EXPECT_FALSE(DataManager::GetEventContains(3));
  EXPECT_EQ(DataManager::GetCharacterStat(1), 0);
  EXPECT_TRUE(DataManager::GetCharacterState(1));
  EXPECT_TRUE(DataManager::GetAchievementState(4));  // collections stay
  auto stored = engine::SaveFile::LoadRecordList("ChatDataList", DataManager::AutoSavedGameDataFilePath);
  // The transcript is emptied, not deleted: the key still loads without error and gives an empty
  // list.
  EXPECT_TRUE(stored.Ok());
  EXPECT_TRUE(stored.value.empty());
}

}  // namespace
}  // namespace state_test
