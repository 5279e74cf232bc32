#pragma once
// The player's state as the chat script reads and changes it: the position, character stats and locks,
// event flags, unlocks, the remembered music and background, and the outcome save. The game installs one
// over its saved progress; MemoryChatState keeps it in memory for tests and headless runs.
#include <string_view>

namespace vask::chat {

class ChatState {
 public:
  virtual ~ChatState() = default;

  // The current chat id; setting it also raises the furthest id reached where the state keeps one.
  virtual int Id() const = 0;
  virtual void SetId(int id) = 0;

  virtual int GetCharacterStat(int index) const = 0;
  virtual void SetCharacterStat(int index, int value) = 0;
  // Added and kept within the stat bounds.
  virtual void AdjustCharacterStat(int index, int delta) = 0;
  // Unlocked and not locked again.
  virtual bool GetCharacterActivate(int index) const = 0;
  virtual void SetCharacterUnLock(int index) = 0;
  virtual void SetCharacterLock(int index) = 0;
  virtual void SetCharacterInfoAddList(int id) = 0;
  // Every stat back to its default, every lock lifted.
  virtual void ResetCharactersStat() = 0;

  virtual bool GetEventContains(int id) const = 0;
  virtual void SetEventContains(int id) = 0;
  virtual void UnsetEventContains(int id) = 0;

  virtual bool GetAchievementState(int id) const = 0;
  virtual void SetAchievementState(int id, bool value) = 0;
  virtual void SetAchievementHintState(int id, bool value) = 0;
  virtual bool GetHistoryState(int id) const = 0;
  virtual void SetHistoryState(int id, bool value) = 0;
  virtual bool GetHistoryDisableState(int id) const = 0;
  virtual void SetHistoryDisableState(int id, bool value) = 0;
  virtual void SetHistoryHintState(int id, bool value) = 0;
  virtual bool GetRouteState(int id) const = 0;
  virtual void SetRouteState(int id, bool value) = 0;

  virtual void SetBackGroundImg(std::string_view name) = 0;
  virtual void SetBackgroundMusicHistory(std::string_view name) = 0;

  virtual int ClearCount() const = 0;
  virtual void SetClearCount(int value) = 0;
  // An ending, dream or death lands: the position with an emptied transcript and, for an ending, the event
  // flags cleared, all at once.
  virtual void SaveOutcome(bool resetEvents) = 0;
};

}  // namespace vask::chat
