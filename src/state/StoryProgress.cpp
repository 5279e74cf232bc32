// DataManager: story progress (characters, event flags, presentation state, whole progress).
#include "state/DataManagerState.h"

#include <algorithm>

#include "config/GameSetting.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "state/ProgressStep.h"

namespace vask::util {

using namespace dm_detail;

// ---- Characters ----

std::vector<CharacterData> DataManager::DefaultCharacterList() {
  return std::vector<CharacterData>(Table::Character().Count());
}

void DataManager::EnsureCharacterList() {
  State& s = S();
  if (s.characterData.empty()) s.characterData = DefaultCharacterList();
}

const std::vector<CharacterData>& DataManager::CharacterList() { return S().characterData; }

namespace {

CharacterData* Entry(std::vector<CharacterData>& list, int index) {
  if (index < 0 || static_cast<size_t>(index) >= list.size()) return nullptr;
  return &list[static_cast<size_t>(index)];
}

CharacterData* EntryOrLog(std::vector<CharacterData>& list, int index) {
  CharacterData* entry = Entry(list, index);
  if (entry == nullptr) engine::LogError(engine::Format("_characterData[{0}] is null", index));
  return entry;
}

}  // namespace

int DataManager::GetCharacterStat(int index) {
  if (index < 0) return 0;
  if (const CharacterData* entry = Entry(S().characterData, index)) return entry->stat;
  engine::LogError(engine::Format("GetCharacterStat Character Table index wrong !! :{0}", index));
  return 0;
}

void DataManager::SetCharacterStat(int index, int value) {
  if (CharacterData* entry = EntryOrLog(S().characterData, index)) entry->stat = value;
}

void DataManager::AdjustCharacterStat(int index, int delta) {
  CharacterData* entry = EntryOrLog(S().characterData, index);
  if (entry == nullptr) return;
  // Summed in 64 bits: a stored stat beyond the range must not overflow before the clamp.
  const long long sum = static_cast<long long>(entry->stat) + delta;
  entry->stat = static_cast<int>(std::clamp<long long>(sum, Define::StatMinimum, Define::StatMaximum));
  if (entry->isUnlocked && Heard().statChanged) Heard().statChanged(index, delta);
}

bool DataManager::GetCharacterState(int index) {
  if (global::GameSetting::Instance().ROUTE_ALL_UNLOCK) return true;
  const CharacterData* entry = Entry(S().characterData, index);
  return entry != nullptr && entry->isUnlocked;
}

void DataManager::SetCharacterState(int index, bool value) {
  EnsureCharacterList();
  if (CharacterData* entry = EntryOrLog(S().characterData, index)) entry->isUnlocked = value;
}

void DataManager::SetCharacterUnLock(int index) {
  EnsureCharacterList();
  CharacterData* entry = EntryOrLog(S().characterData, index);
  if (entry == nullptr) return;
  entry->relocked = false;
  entry->isUnlocked = true;
}

void DataManager::SetCharacterLock(int index) {
  EnsureCharacterList();
  CharacterData* entry = EntryOrLog(S().characterData, index);
  if (entry == nullptr) return;
  if (entry->isUnlocked)
    entry->relocked = true;
  else
    engine::LogWarning(engine::Format("Character:{0} is Locked!!!", index));
}

bool DataManager::GetCharacterLock(int index) {
  const CharacterData* entry = Entry(S().characterData, index);
  return entry != nullptr && entry->relocked;
}

bool DataManager::GetCharacterActivate(int index) {
  const CharacterData* entry = Entry(S().characterData, index);
  return entry != nullptr && entry->isUnlocked && !entry->relocked;
}

void DataManager::ResetCharactersStat() {
  for (CharacterData& entry : S().characterData) {
    entry.stat = Define::DefaultStat;
    entry.relocked = false;
  }
}

// ---- Event flags ----

bool DataManager::GetEventContains(int id) {
  auto found = SaveFile::KeyExists(Key(SaveKeys::EVENTS_DATA, id), kAuto, SaveSettings());
  if (!found.Ok()) engine::LogError(found.status.message);
  return found.value;
}

void DataManager::SetEventContains(int id) {
  const std::string key = Key(SaveKeys::EVENTS_DATA, id);
  auto found = SaveFile::KeyExists(key, kAuto, SaveSettings());
  if (found.Ok() && found.value) return;
  ProgressStep step;
  step.SetEvent(id);
  CommitKeyed(step);
}

void DataManager::UnsetEventContains(int id) {
  if (!SaveFile::FileExists(kAuto, SaveSettings())) return;
  ProgressStep step;
  step.UnsetEvent(id);
  CommitKeyed(step);
}

void DataManager::ResetEventLog() {
  auto keys = SaveFile::GetKeys(kAuto, SaveSettings());
  if (!keys.Ok()) {
    if (!keys.IsMissing()) engine::LogError(keys.status.message);
    return;
  }
  // One step: a crash never leaves half of the flags behind.
  ProgressStep step;
  bool any = false;
  for (const std::string& key : keys.value) {
    if (key.find(SaveKeys::EVENTS_DATA_PREFIX) == std::string::npos) continue;
    step.AutoSave().DeleteKey(key);
    any = true;
  }
  if (any) CommitKeyed(step);
}

// ---- Presentation state ----

std::string DataManager::BackGroundImg() {
  auto read =
      SaveFile::LoadString(SaveKeys::BACKGROUND_IMG, kAuto, std::string(Define::DEFAULT_BG_IMG), SaveSettings());
  if (!read.Ok() && !read.IsMissing()) engine::LogError(read.status.message);
  std::string name = read.value.empty() ? std::string(Define::DEFAULT_BG_IMG) : read.value;
  S().currentBackImgFileName = name;
  return name;
}

void DataManager::SetBackGroundImg(const std::string& value) {
  S().currentBackImgFileName = value;
  SaveFile::SaveString(SaveKeys::BACKGROUND_IMG, value, kAuto, SaveSettings());
}

std::string DataManager::GetBackgroundMusicHistory() {
  auto read = SaveFile::LoadString(SaveKeys::BACKGROUND_MUSIC_HISTORY, kAuto, {}, SaveSettings());
  if (read.Ok()) return read.value;
  if (!read.IsMissing()) engine::LogError(read.status.message);
  return {};
}

void DataManager::SetBackgroundMusicHistory(const std::string& value) {
  // Presentation, not progress: it needs no position beside it.
  auto status = SaveFile::SaveString(SaveKeys::BACKGROUND_MUSIC_HISTORY, value, kAuto, SaveSettings());
  if (!status.Ok()) engine::LogError(status.message);
}

std::vector<int> DataManager::GetCharacterInfoAddList() {
  // Until the list has moved to the auto-save file, the old file still holds it.
  const std::string_view source = S().IsConvertCharacterInfoAddList ? kAuto : kPlayer;
  auto read = SaveFile::LoadIntList(SaveKeys::CHARACTER_INFO_ADD_LIST, source, {}, SaveSettings());
  if (read.Ok()) return std::vector<int>(read.value.begin(), read.value.end());
  if (!read.IsMissing()) {
    engine::LogError(read.status.message);
    return {};
  }
  SaveFile::SaveIntList(SaveKeys::CHARACTER_INFO_ADD_LIST, {}, kAuto, SaveSettings());
  return {};
}

void DataManager::SetCharacterInfoAddList(int id) {
  std::vector<int> list = GetCharacterInfoAddList();
  if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
  ProgressStep step;
  step.AutoSave().SaveIntList(SaveKeys::CHARACTER_INFO_ADD_LIST, std::vector<std::int32_t>(list.begin(), list.end()));
  CommitKeyed(step);
}

engine::SaveStatus DataManager::CommitKeyed(ProgressStep& step) {
  // Flags decide later branches: on disk they must never be ahead of the position they were set at, so the
  // position and the displayed rows as they are now go in the same transaction. The row being played is the
  // last displayed one and the current id: a restart plays it again, as after any save.
  State& s = S();
  if (s.positionLoaded) {
    step.Position();
    // After an outcome the file already holds the new position's (empty) transcript: the rows still on
    // its card belong to the position before.
    if (s.displayedRows && !s.displayedRowsBehind)
      if (const std::vector<SavedChatData>* rows = s.displayedRows()) step.Transcript(*rows);
  }
  return step.Commit();
}

// ---- Whole progress ----

void DataManager::NewGame() {
  ResetEventLog();
  ResetCharactersStat();
  SaveChatDataWithEmptyData();
  SetId(Define::DefaultChatDataID);
}

void DataManager::ResetSaveData() { SaveChatDataWithEmptyData(); }

}  // namespace vask::util
