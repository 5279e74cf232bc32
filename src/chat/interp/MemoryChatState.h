#pragma once
// The chat script's state in memory, by the game's rules: stats kept within 0..100 by Adjust (Set stores
// any value), a character active when unlocked and not locked again, a lock only on an unlocked character,
// an ending's outcome clearing the event flags. Nothing is written anywhere; the developer switch that
// unlocks everything is not honoured.
#include <string>
#include <unordered_set>
#include <vector>

#include "chat/interp/ChatState.h"

namespace vask::chat {

class MemoryChatState final : public ChatState {
 public:
  static constexpr int StatMinimum = 0;
  static constexpr int StatMaximum = 100;
  static constexpr int DefaultStat = 0;

  struct Character {
    int stat = DefaultStat;
    bool isUnlocked = false;
    bool relocked = false;
  };

  // Characters 0 .. characterCount-1 (one per row of the character table).
  explicit MemoryChatState(int characterCount = 0);

  // Back to a new game: position 0, default stats, no flags or unlocks; the counters stay at zero too.
  void Reset();

  int Id() const override { return id_; }
  void SetId(int id) override;
  int FurthestId() const { return furthestId_; }

  int GetCharacterStat(int index) const override;
  void SetCharacterStat(int index, int value) override;
  void AdjustCharacterStat(int index, int delta) override;
  bool GetCharacterActivate(int index) const override;
  void SetCharacterUnLock(int index) override;
  void SetCharacterLock(int index) override;
  void SetCharacterInfoAddList(int id) override;
  void ResetCharactersStat() override;
  const std::vector<Character>& Characters() const { return characters_; }
  const std::vector<int>& CharacterInfo() const { return characterInfo_; }

  bool GetEventContains(int id) const override { return events_.count(id) > 0; }
  void SetEventContains(int id) override { events_.insert(id); }
  void UnsetEventContains(int id) override { events_.erase(id); }
  const std::unordered_set<int>& Events() const { return events_; }

  bool GetAchievementState(int id) const override { return achievements_.count(id) > 0; }
  void SetAchievementState(int id, bool value) override { Mark(achievements_, id, value); }
  bool GetAchievementHintState(int id) const { return achievementHints_.count(id) > 0; }
  void SetAchievementHintState(int id, bool value) override { Mark(achievementHints_, id, value); }
  bool GetHistoryState(int id) const override { return histories_.count(id) > 0; }
  void SetHistoryState(int id, bool value) override { Mark(histories_, id, value); }
  bool GetHistoryDisableState(int id) const override { return historiesDisabled_.count(id) > 0; }
  void SetHistoryDisableState(int id, bool value) override { Mark(historiesDisabled_, id, value); }
  bool GetHistoryHintState(int id) const { return historyHints_.count(id) > 0; }
  void SetHistoryHintState(int id, bool value) override { Mark(historyHints_, id, value); }
  bool GetRouteState(int id) const override { return routes_.count(id) > 0; }
  void SetRouteState(int id, bool value) override { Mark(routes_, id, value); }

  void SetBackGroundImg(std::string_view name) override { background_.assign(name); }
  const std::string& BackGroundImg() const { return background_; }
  void SetBackgroundMusicHistory(std::string_view name) override { music_.assign(name); }
  const std::string& GetBackgroundMusicHistory() const { return music_; }

  int ClearCount() const override { return clearCount_; }
  void SetClearCount(int value) override { clearCount_ = value; }
  void SaveOutcome(bool resetEvents) override;
  int OutcomesSaved() const { return outcomesSaved_; }

 private:
  static void Mark(std::unordered_set<int>& set, int id, bool value) {
    if (value)
      set.insert(id);
    else
      set.erase(id);
  }
  Character* Entry(int index);
  const Character* Entry(int index) const;

  int id_ = 0;
  int furthestId_ = 0;
  std::vector<Character> characters_;
  std::vector<int> characterInfo_;
  std::unordered_set<int> events_, achievements_, achievementHints_, histories_, historiesDisabled_,
      historyHints_, routes_;
  std::string background_, music_;
  int clearCount_ = 0;
  int outcomesSaved_ = 0;
};

}  // namespace vask::chat
