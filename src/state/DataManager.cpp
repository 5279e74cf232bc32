// DataManager: the owner of story progress. Its parts live in files of their own (story progress, collection
// states, the save procedure, rotation and validation, the option stores, tickets); this one holds the state.
#include "state/DataManagerState.h"

namespace vask::util {

using namespace dm_detail;

namespace {

// Stays null until S() makes the state.
std::unique_ptr<DataManager::State>& Instance() {
  static std::unique_ptr<DataManager::State> instance;
  return instance;
}

}  // namespace

namespace dm_detail {

std::vector<engine::SaveRecord> ToRecords(const std::vector<SavedChatData>& list) {
  std::vector<engine::SaveRecord> records;
  records.reserve(list.size());
  for (const SavedChatData& row : list) records.push_back(row.ToRecord());
  return records;
}

// Kept apart from State, so ResetForTests can destroy the state without losing the listeners.
Listeners& Heard() {
  static Listeners listeners;
  return listeners;
}

}  // namespace dm_detail

// Replaces the earlier listener; an empty function removes it.
void DataManager::SetStatChangedListener(std::function<void(int index, int delta)> listener) {
  Heard().statChanged = std::move(listener);
}

void DataManager::SetAchievementUnlockedListener(std::function<void(int id)> listener) {
  Heard().achievementUnlocked = std::move(listener);
}

void DataManager::SetNoticeListener(std::function<void(const std::string& text)> listener) {
  Heard().notice = std::move(listener);
}

// Makes the state on first use and again after ResetForTests, which invalidates references taken
// earlier.
DataManager::State& DataManager::S() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<State>();
  return *instance;
}

void DataManager::ResetForTests() { Instance().reset(); }

// ---- Position in the story ----

int DataManager::Id() { return S().id; }

// TimeLineChatID only follows upwards here: with both at 500, SetId(300) leaves it at 500 and
// SetId(600) raises both to 600. Lowering it takes SetTimeLineChatID.
void DataManager::SetId(int value) {
  State& s = S();
  s.id = value;
  if (value > s.timeLineChatID) s.timeLineChatID = value;
}

int DataManager::TimeLineChatID() { return S().timeLineChatID; }
void DataManager::SetTimeLineChatID(int value) { S().timeLineChatID = value; }
// The chapter is not stored but derived: the id's quotient by CHAPTER_DIGIT_VAR is the chapter and
// the remainder the place within it, so SetId can change the chapter too.
int DataManager::Chapter() { return S().id / Define::CHAPTER_DIGIT_VAR; }
// Rows within a chapter start at remainder 100, not 0.
bool DataManager::IsChatIdInitiativeId() { return S().id % Define::CHAPTER_DIGIT_VAR == 100; }
int DataManager::Route() { return S().route; }
void DataManager::SetRoute(int value) { S().route = value; }
bool DataManager::SaveDataBrokenAlarm() { return S().isSaveDataBrokenAlarm; }
void DataManager::SetSaveDataBrokenAlarm(bool value) { S().isSaveDataBrokenAlarm = value; }
bool DataManager::enableSaveGameData() { return S().enableSaveGameData; }
void DataManager::SetEnableSaveGameData(bool value) { S().enableSaveGameData = value; }

}  // namespace vask::util
