#pragma once
// The per-day record of rewarded-advert viewing in the device preferences: the day, the count watched that
// day and the end of a waiting time. Timestamps are the seconds from 1970-01-01 00:00:00 to the local
// wall-clock reading taken as if it were in the origin's zone.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

class RewardADCoolTime {
 public:
  static constexpr std::string_view WatchingCountKey = "WatchingCountKey";
  static constexpr std::string_view RecordUnixTimestampKey = "RecordUnixTimestamp";
  static constexpr std::string_view ExpireCoolTimeUnixTimestampKey = "ExpireCoolTimeUnixTimestamp";

  // The process's record (the core service holder hands this one out), made and initialised on first use.
  static RewardADCoolTime& Instance();
  static void ResetForTests();
  // The local wall clock as a timestamp; tests put a clock of their own in its place (empty restores it).
  static void SetClockForTests(std::function<int64_t()> clock);
  static int64_t NowTimestamp();

  void Init();
  // Forgets an expiry whose remaining time is exactly zero (in memory only).
  void DoInitCoolTime();
  // A new day starts the count at `myDefaultWatchingCount` and records today.
  void DoInitWatchingCount(int myDefaultWatchingCount);
  // Expiry minus now; zero without an expiry, negative once it has passed.
  std::chrono::seconds GetRemainCoolTime() const;
  bool DoCheckToday() const;
  // A rewarded advert was watched: one more today, and (with a cool time above 0) the wait begins.
  void RecordWatched(int coolTimeSeconds);
  // The wait left, in whole seconds (0 when none or over); quiet, for a display refreshed every frame.
  int64_t RemainingSeconds() const {
    return _expireCoolTimeUnixTimestamp == 0 ? 0 : std::max<int64_t>(0, _expireCoolTimeUnixTimestamp - NowTimestamp());
  }
  bool IsCooling() const { return RemainingSeconds() > 0; }
  // The day's count reached `dailyMax` (0: no daily limit).
  bool DailyLimitReached(int dailyMax) const { return dailyMax > 0 && _watchingCount >= dailyMax; }

  int64_t RecordUnixTimestamp() const { return _recordUnixTimestamp; }
  int32_t WatchingCount() const { return _watchingCount; }
  int64_t ExpireCoolTimeUnixTimestamp() const { return _expireCoolTimeUnixTimestamp; }

 private:
  int64_t _recordUnixTimestamp = 0;
  int32_t _watchingCount = 0;
  int64_t _expireCoolTimeUnixTimestamp = 0;
};
