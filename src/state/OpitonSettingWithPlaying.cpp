/*
 * Answers each play option from one of two sources: the old save file until the store is
 * converted, the preferences store afterwards. Setters write to the preferences store whatever the
 * flag says, so Init has to run before a getter can be relied on to return what a setter stored. A
 * missing old value and an unreadable old file are kept apart on the way up, because some getters
 * answer them differently.
 */
#include "state/OpitonSettingWithPlaying.h"

#include <ctime>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/base/Log.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"

namespace Manager {

using engine::Preferences;
using engine::SaveFile;

namespace {

// Must differ from any day the notice code can store: on the 1st, today - 1 stores 0, so 0 could
// not stand for an absent day.
constexpr int kNoDay = -1;
constexpr int kReviewAbsent = -1;

const engine::SaveSettings& Settings() { return vask::util::DataManager::SaveSettings(); }

int LocalDayOfMonth() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local.tm_mday;
}

// The old file's value; the fallback with `failed` set when the file is there but cannot be read.
template <class T>
T ReadOld(std::string_view key, T fallback, bool& failed) {
  failed = false;
  engine::SaveRead<T> read;
  if constexpr (std::is_same_v<T, bool>)
    read = SaveFile::LoadBool(key, OpitonSettingWithPlaying::PlayerDataFilePath, fallback, Settings());
  else
    read = SaveFile::LoadInt(key, OpitonSettingWithPlaying::PlayerDataFilePath, fallback, Settings());
  if (!read.Ok() && !read.IsMissing()) {
    engine::LogError(read.status.message);
    failed = true;
  }
  return read.value;
}

}  // namespace

OpitonSettingWithPlaying::OpitonSettingWithPlaying()
    : _ConvertOptionSettingData(Preferences::GetBool(ConvertKey, false)), dayOfMonth_(LocalDayOfMonth) {}

void OpitonSettingWithPlaying::SetDayOfMonthSource(std::function<int()> source) {
  // An empty source brings the local calendar back, so dayOfMonth_ can be called without a check.
  dayOfMonth_ = source ? std::move(source) : std::function<int()>(LocalDayOfMonth);
}

void OpitonSettingWithPlaying::Init() {
  // Every start runs this: the store is written once for all the values, and only when one changed.
  writes_.BeginBatch();
  // Each line reads the current source and writes the preferences store. The flag may flip only
  // after all three, or the getters would look in the preferences store before the old values are
  // there. The setters' own flushes do nothing while the batch is open.
  SetDidEndCreditDisplayed(DidEndCreditDisplayed());
  SetClearCount(ClearCount());
  SetGameReviewCheck(GetGameReviewCheck());
  if (!_ConvertOptionSettingData) {
    _ConvertOptionSettingData = true;
    writes_.Set(ConvertKey, true);
  }
  writes_.EndBatch();
}

bool OpitonSettingWithPlaying::DidEndCreditDisplayed() {
  if (_ConvertOptionSettingData) return Preferences::GetBool(EndCreditDisplayedFactor, false);
  if (!SaveFile::FileExists(PlayerDataFilePath, Settings())) return false;
  bool failed = false;
  return ReadOld<bool>(EndCreditDisplayedFactor, false, failed);
}

void OpitonSettingWithPlaying::SetDidEndCreditDisplayed(bool value) {
  writes_.Set(EndCreditDisplayedFactor, value);
  writes_.Flush();
}

std::optional<int> OpitonSettingWithPlaying::SourceInt(std::string_view key, int fallback) const {
  if (_ConvertOptionSettingData) return Preferences::GetInt(key, fallback);
  bool failed = false;
  const int value = ReadOld<int>(key, fallback, failed);
  if (failed) return std::nullopt;
  return value;
}

void OpitonSettingWithPlaying::StoreInt(std::string_view key, int value) {
  writes_.Set(key, value);
  writes_.Flush();
}

// A missing count and an unreadable old file both give 0 here; GetGameReviewCheck tells the two
// apart.
int OpitonSettingWithPlaying::ClearCount() { return SourceInt(ClearCountDataKey, 0).value_or(0); }

void OpitonSettingWithPlaying::SetClearCount(int value) { StoreInt(ClearCountDataKey, value); }

int OpitonSettingWithPlaying::GetGameReviewCheck() {
  const std::optional<int> value = SourceInt(GameReviewCheck, kReviewAbsent);
  if (!value) return static_cast<int>(vask::util::DataManager::GameReview::Done);
  return *value == kReviewAbsent ? static_cast<int>(vask::util::DataManager::GameReview::None) : *value;
}

void OpitonSettingWithPlaying::SetGameReviewCheck(int value) { StoreInt(GameReviewCheck, value); }

bool OpitonSettingWithPlaying::GetNoticeForceCloseCheckDAY() {
  const std::optional<int> read = SourceInt(NoticeForceCloseCheckDAY, kNoDay);
  // With the old file unreadable the answer is true and no day is stored, unlike the absent day
  // below.
  if (!read) return true;
  const int stored = *read;
  const int today = dayOfMonth_();
  if (stored == kNoDay) {
    StoreInt(NoticeForceCloseCheckDAY, today - 1);
    return true;
  }
  return stored == today;
}

void OpitonSettingWithPlaying::SetNoticeForceCloseCheckDAY() { StoreInt(NoticeForceCloseCheckDAY, dayOfMonth_()); }

}  // namespace Manager
