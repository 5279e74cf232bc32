#pragma once
// Options that follow the player's play (credits seen, finished endings, review state, notice day) in the
// device preferences store; until converted they are read from "PlayerData.bytes" of earlier versions.
#include <functional>
#include <optional>
#include <string_view>

#include "state/PreferenceWrites.h"

namespace Manager {

// (The class name keeps the system's own spelling.)
class OpitonSettingWithPlaying {
 public:
  static constexpr std::string_view ConvertKey = "ConvertOptionSettingWithPlayingDataKey";
  static constexpr std::string_view PlayerDataFilePath = "PlayerData.bytes";
  static constexpr std::string_view EndCreditDisplayedFactor = "EndCreditDisplayedFactor";
  static constexpr std::string_view ClearCountDataKey = "ClearCount";
  static constexpr std::string_view NoticeForceCloseCheckDAY = "NoticeForceCloseCheckDAY";
  static constexpr std::string_view GameReviewCheck = "GameReviewCheck";

  OpitonSettingWithPlaying();

  // Copies the credit flag, the clear count and the review state into the preferences store and marks the
  // store converted.
  void Init();

  bool DidEndCreditDisplayed();
  void SetDidEndCreditDisplayed(bool value);
  int ClearCount();
  void SetClearCount(int value);
  // A `DataManager::GameReview` value; an unreadable old file answers Done.
  int GetGameReviewCheck();
  void SetGameReviewCheck(int value);
  // Whether the notice was closed today; with no day stored, stores yesterday and answers true.
  bool GetNoticeForceCloseCheckDAY();
  void SetNoticeForceCloseCheckDAY();

  bool Converted() const { return _ConvertOptionSettingData; }
  // Today's day of the month (1-31); the local calendar unless replaced.
  void SetDayOfMonthSource(std::function<int()> source);

 private:
  // The value from its source; nothing when the old file is there but cannot be read.
  std::optional<int> SourceInt(std::string_view key, int fallback) const;
  void StoreInt(std::string_view key, int value);

  bool _ConvertOptionSettingData = false;
  PreferenceWrites writes_;
  std::function<int()> dayOfMonth_;
};

}  // namespace Manager
