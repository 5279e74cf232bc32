/*
 * Keeps the count of adverts watched today and the end of the current wait, in memory and in the
 * device preferences. A function-local static holds the single instance, made and loaded on first
 * use, and the optional replacement clock. Times come from NowTimestamp, which encodes the local
 * wall clock as if it were UTC, so that reading them back with gmtime_r gives the local date.
 * RecordWatched does the day check itself before counting, while the plain getters report whatever
 * was last loaded or set.
 */
#include "economy/RewardADCoolTime.h"

#include <ctime>
#include <memory>
#include <utility>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/store/Preferences.h"

namespace {

struct Shared {
  std::unique_ptr<RewardADCoolTime> instance;
  std::function<int64_t()> clock;
};

Shared& S() {
  static Shared shared;
  return shared;
}

std::tm Civil(int64_t timestamp) {
  const std::time_t t = static_cast<std::time_t>(timestamp);
  std::tm out{};
  gmtime_r(&t, &out);
  return out;
}

std::string Text(int64_t timestamp) {
  const std::tm c = Civil(timestamp);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &c);
  return buffer;
}

}  // namespace

RewardADCoolTime& RewardADCoolTime::Instance() {
  Shared& s = S();
  if (!s.instance) {
    s.instance = std::make_unique<RewardADCoolTime>();
    s.instance->Init();
  }
  return *s.instance;
}

void RewardADCoolTime::ResetForTests() { S().instance.reset(); }

void RewardADCoolTime::SetClockForTests(std::function<int64_t()> clock) { S().clock = std::move(clock); }

int64_t RewardADCoolTime::NowTimestamp() {
  if (S().clock) return S().clock();
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // timegm reads the local fields as UTC: 09:30 local time becomes the timestamp of 09:30 UTC.
  // Days therefore change at local midnight, and a change of time zone shifts the result.
  return static_cast<int64_t>(timegm(&local));
}

void RewardADCoolTime::Init() {
  _watchingCount = engine::Preferences::GetInt(WatchingCountKey, 0);
  _recordUnixTimestamp = engine::Preferences::GetInt64(RecordUnixTimestampKey, 0);
  _expireCoolTimeUnixTimestamp = engine::Preferences::GetInt64(ExpireCoolTimeUnixTimestampKey, 0);
  // Zero means that no day was ever recorded; storing today gives later day checks a real date to
  // compare with.
  if (_recordUnixTimestamp == 0) {
    _recordUnixTimestamp = NowTimestamp();
    engine::Preferences::SetInt64(RecordUnixTimestampKey, _recordUnixTimestamp);
  }
}

bool RewardADCoolTime::DoCheckToday() const {
  const std::tm recorded = Civil(_recordUnixTimestamp);
  const std::tm today = Civil(NowTimestamp());
  // Calendar dates are compared, not elapsed time: 23:59 and 00:01 are two minutes apart but count
  // as different days.
  return recorded.tm_year == today.tm_year && recorded.tm_mon == today.tm_mon && recorded.tm_mday == today.tm_mday;
}

void RewardADCoolTime::DoInitWatchingCount(int myDefaultWatchingCount) {
  if (DoCheckToday()) return;
  _watchingCount = myDefaultWatchingCount;
  engine::Preferences::SetInt(WatchingCountKey, _watchingCount);
  _recordUnixTimestamp = NowTimestamp();
  engine::Preferences::SetInt64(RecordUnixTimestampKey, _recordUnixTimestamp);
}

std::chrono::seconds RewardADCoolTime::GetRemainCoolTime() const {
  engine::LogInfo(engine::Format("GetRemainCoolTime > {0}", _expireCoolTimeUnixTimestamp));
  if (_expireCoolTimeUnixTimestamp == 0) return std::chrono::seconds(0);
  engine::LogInfo("expireTime > " + Text(_expireCoolTimeUnixTimestamp));
  return std::chrono::seconds(_expireCoolTimeUnixTimestamp - NowTimestamp());
}

void RewardADCoolTime::DoInitCoolTime() {
  if (GetRemainCoolTime().count() == 0) _expireCoolTimeUnixTimestamp = 0;
}

void RewardADCoolTime::RecordWatched(int coolTimeSeconds) {
  // A count from an earlier day starts again first.
  DoInitWatchingCount(0);
  ++_watchingCount;
  engine::Preferences::SetInt(WatchingCountKey, _watchingCount);
  // At time 1000 with a cool time of 300 the expiry becomes 1300, and saving it lets the wait
  // survive a restart. With 0 or less an earlier expiry stays as it is.
  if (coolTimeSeconds > 0) {
    _expireCoolTimeUnixTimestamp = NowTimestamp() + coolTimeSeconds;
    engine::Preferences::SetInt64(ExpireCoolTimeUnixTimestampKey, _expireCoolTimeUnixTimestamp);
  }
}
