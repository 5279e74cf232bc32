// DataManager: the unlock states of the collections ("CollectableItemData.bytes").
#include "state/DataManagerState.h"

#include "config/GameSetting.h"
#include "data/Table.h"
#include "engine/base/Log.h"

namespace vask::util {

using namespace dm_detail;

// ---- Collection unlock states ----

bool DataManager::GetCollectionState(std::string_view pattern, int id, bool honourUnlockAll) {
  // The development switch answers before the file is read, so it leaves the stored states as they
  // are.
  if (honourUnlockAll && global::GameSetting::Instance().ROUTE_ALL_UNLOCK) return true;
  auto read = SaveFile::LoadBool(Key(pattern, id), kCollect, false, SaveSettings());
  // A missing entry is normal for something not unlocked yet, so only other read errors are
  // logged.
  if (!read.Ok() && !read.IsMissing()) {
    engine::LogError(read.status.message);
    return false;
  }
  return read.value;
}

void DataManager::SetCollectionState(std::string_view pattern, int id, bool value) {
  SaveFile::SaveBool(Key(pattern, id), value, kCollect, SaveSettings());
}

namespace {

// Writes the state and, when it turns true, the notifier with it; answers whether it turned true.
bool SetWithNotifier(std::string_view pattern, int id, bool value, std::string_view notifierKey,
                     const engine::SaveSettings& settings) {
  const std::string key = Key(pattern, id);
  // The old value has to be read before the batch writes over it, or the turn to true could not be
  // seen.
  auto before = SaveFile::LoadBool(key, kCollect, false, settings);
  // False to true counts; true to true does not, so setting an unlocked entry again does not raise
  // its notifier a second time.
  const bool turnsTrue = value && !before.value;
  // One batch carries both writes, so the state and its notifier are committed together.
  SaveFile::Batch batch(std::string(kCollect), settings);
  batch.SaveBool(key, value);
  if (turnsTrue) batch.SaveBool(notifierKey, true);
  auto status = batch.Commit();
  if (!status.Ok()) engine::LogError(status.message);
  // A failed commit answers false, so the caller announces no unlock that was not saved.
  return turnsTrue && status.Ok();
}

}  // namespace

bool DataManager::GetAchievementState(int id) { return GetCollectionState(SaveKeys::ACHIEVEMENT_STATE, id, true); }

void DataManager::SetAchievementState(int id, bool value) {
  // The listener hears of an id only after its unlock is stored, and not at all when it was
  // unlocked before. It may be unset, and calling an empty std::function would throw.
  if (SetWithNotifier(SaveKeys::ACHIEVEMENT_STATE, id, value, SaveKeys::ACHIEVEMENT_UPDATED, SaveSettings()))
    if (Heard().achievementUnlocked) Heard().achievementUnlocked(id);
}

bool DataManager::GetAchievementHintState(int id) {
  return GetCollectionState(SaveKeys::ACHIEVEMENT_HINT_STATE, id, true);
}
void DataManager::SetAchievementHintState(int id, bool value) {
  SetCollectionState(SaveKeys::ACHIEVEMENT_HINT_STATE, id, value);
}
bool DataManager::GetHistoryState(int id) { return GetCollectionState(SaveKeys::HISTORY_STATE, id, true); }

// The answer is dropped because history has no listener; its notifier flag is the only signal.
void DataManager::SetHistoryState(int id, bool value) {
  SetWithNotifier(SaveKeys::HISTORY_STATE, id, value, SaveKeys::HISTORY_UPDATED, SaveSettings());
}

bool DataManager::GetHistoryHintState(int id) { return GetCollectionState(SaveKeys::HISTORY_HINT_STATE, id, true); }
void DataManager::SetHistoryHintState(int id, bool value) {
  SetCollectionState(SaveKeys::HISTORY_HINT_STATE, id, value);
}
// Passes false because the development switch would otherwise make every history entry read as
// disabled.
bool DataManager::GetHistoryDisableState(int id) {
  return GetCollectionState(SaveKeys::HISTORY_DISABLE_STATE, id, false);
}
void DataManager::SetHistoryDisableState(int id, bool value) {
  SetCollectionState(SaveKeys::HISTORY_DISABLE_STATE, id, value);
}
bool DataManager::GetRouteState(int id) { return GetCollectionState(SaveKeys::ROUTE_STATE, id, true); }
void DataManager::SetRouteState(int id, bool value) { SetCollectionState(SaveKeys::ROUTE_STATE, id, value); }

// One unlocked route is enough, and a chapter without rows in the table answers false. The chapter
// is compared first, so stored states are read only for its own routes.
bool DataManager::CheckUnlockRouteByChapter(int chapter) {
  for (const ::Route& row : Table::Route())
    if (row.chapter == chapter && GetRouteState(row.num)) return true;
  return false;
}

namespace {

// Unlike GetCollectionState, takes a complete key and ignores the development switch.
bool ReadFlag(std::string_view key, const engine::SaveSettings& settings) {
  auto read = SaveFile::LoadBool(key, kCollect, false, settings);
  if (!read.Ok() && !read.IsMissing()) engine::LogError(read.status.message);
  return read.Ok() && read.value;
}

}  // namespace

// Raised by SetAchievementState on a fresh unlock; setting an achievement back to false does not
// lower it.
bool DataManager::AchievementUpdated() { return ReadFlag(SaveKeys::ACHIEVEMENT_UPDATED, SaveSettings()); }
void DataManager::SetAchievementUpdated(bool value) {
  SaveFile::SaveBool(SaveKeys::ACHIEVEMENT_UPDATED, value, kCollect, SaveSettings());
}
bool DataManager::HistoryUpdated() { return ReadFlag(SaveKeys::HISTORY_UPDATED, SaveSettings()); }
void DataManager::SetHistoryUpdated(bool value) {
  SaveFile::SaveBool(SaveKeys::HISTORY_UPDATED, value, kCollect, SaveSettings());
}

}  // namespace vask::util
