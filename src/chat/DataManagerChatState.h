/*
 * Gives the chat script one object through which it reads and changes the player's progress, as an
 * implementation of the ChatState interface. The class adds no fields of its own, so whatever its
 * calls change is held elsewhere. Calls take plain ids, indices and names.
 */
#pragma once
// The chat script's state in the game: the saved progress of DataManager, which writes every change at once.
#include "chat/interp/ChatState.h"

namespace vask::chat {

class DataManagerChatState final : public ChatState {
 public:
  int Id() const override;
  void SetId(int id) override;
  int GetCharacterStat(int index) const override;
  void SetCharacterStat(int index, int value) override;
  // Takes a difference, while SetCharacterStat takes the new value itself. Passing a computed
  // total here would add it on top of the old stat.
  void AdjustCharacterStat(int index, int delta) override;
  bool GetCharacterActivate(int index) const override;
  void SetCharacterUnLock(int index) override;
  void SetCharacterLock(int index) override;
  void SetCharacterInfoAddList(int id) override;
  void ResetCharactersStat() override;
  bool GetEventContains(int id) const override;
  void SetEventContains(int id) override;
  void UnsetEventContains(int id) override;
  bool GetAchievementState(int id) const override;
  void SetAchievementState(int id, bool value) override;
  void SetAchievementHintState(int id, bool value) override;
  bool GetHistoryState(int id) const override;
  void SetHistoryState(int id, bool value) override;
  bool GetHistoryDisableState(int id) const override;
  void SetHistoryDisableState(int id, bool value) override;
  void SetHistoryHintState(int id, bool value) override;
  bool GetRouteState(int id) const override;
  void SetRouteState(int id, bool value) override;
  // The name is a view, so an implementation that keeps it must copy the characters: the caller's
  // text may be gone after the call.
  void SetBackGroundImg(std::string_view name) override;
  void SetBackgroundMusicHistory(std::string_view name) override;
  int ClearCount() const override;
  void SetClearCount(int value) override;
  void SaveOutcome(bool resetEvents) override;
};

}  // namespace vask::chat
