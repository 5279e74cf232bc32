#include "state/DataManager.h"

#include <algorithm>
#include <memory>

#include "config/Define.h"
#include "config/GameSetting.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "shell/kit/NotificationUtility.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "state/SaveFileCopies.h"
#include "state/SaveKeys.h"
#include "text/LanguageManager.h"

namespace vask::util {

using data::CharacterData;
using data::SavedChatData;
using engine::SaveFile;
using global::Define;

struct DataManager::State {
  std::vector<CharacterData> characterData;
  std::string currentBackImgFileName{Define::DEFAULT_BG_IMG};
  bool IsConvertCharacterInfoAddList = false;
  int timeLineChatID = 0;
  int id = 0;
  int route = Define::DefaultRouteID;
  bool isSaveDataBrokenAlarm = false;
  bool enableSaveGameData = true;
  const engine::SaveSettings* settings = nullptr;
  std::function<const std::vector<SavedChatData>*()> displayedRows;
  std::unique_ptr<Manager::OptionSetting> optionSetting;
  std::unique_ptr<Manager::OpitonSettingWithPlaying> playingOptionSetting;
};

namespace {

constexpr std::string_view kAuto = DataManager::AutoSavedGameDataFilePath;
constexpr std::string_view kCollect = DataManager::CollectibleItemDataFilePath;
constexpr std::string_view kPlayer = DataManager::PlayerDataFilePath;

std::unique_ptr<DataManager::State>& Instance() {
  static std::unique_ptr<DataManager::State> instance;
  return instance;
}

std::string Key(std::string_view pattern, int id) { return engine::Format(pattern, id); }

// "AutoSavedGameData.bytes" -> "AutoSavedGameData.bak1".
std::string BackupName(std::string_view file, int generation) {
  const size_t dot = file.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
  return std::string(base) + ".bak" + std::to_string(generation);
}

// Whether the library can read the file; a missing file or key is not a failure.
engine::SaveStatus Probe(std::string_view key, std::string_view file, const engine::SaveSettings& settings) {
  return SaveFile::KeyExists(key, file, settings).status;
}

std::string_view ProbeKeyOf(std::string_view file) {
  return file == kCollect ? std::string_view(SaveKeys::ACHIEVEMENT_UPDATED)
                          : std::string_view(SaveKeys::CHARACTER_INFO_ADD_LIST);
}

std::vector<engine::SaveRecord> ToRecords(const std::vector<SavedChatData>& list) {
  std::vector<engine::SaveRecord> records;
  records.reserve(list.size());
  for (const SavedChatData& row : list) records.push_back(row.ToRecord());
  return records;
}

}  // namespace

DataManager::State& DataManager::S() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<State>();
  return *instance;
}

void DataManager::ResetForTests() { Instance().reset(); }

// ---- Position in the story ----

int DataManager::Id() { return S().id; }

void DataManager::SetId(int value) {
  State& s = S();
  s.id = value;
  if (value > s.timeLineChatID) s.timeLineChatID = value;
}

int DataManager::TimeLineChatID() { return S().timeLineChatID; }
void DataManager::SetTimeLineChatID(int value) { S().timeLineChatID = value; }
int DataManager::Chapter() { return S().id / Define::CHAPTER_DIGIT_VAR; }
bool DataManager::IsChatIdInitiativeId() { return S().id % Define::CHAPTER_DIGIT_VAR == 100; }
int DataManager::Route() { return S().route; }
void DataManager::SetRoute(int value) { S().route = value; }
bool DataManager::SaveDataBrokenAlarm() { return S().isSaveDataBrokenAlarm; }
void DataManager::SetSaveDataBrokenAlarm(bool value) { S().isSaveDataBrokenAlarm = value; }
bool DataManager::enableSaveGameData() { return S().enableSaveGameData; }
void DataManager::SetEnableSaveGameData(bool value) { S().enableSaveGameData = value; }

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
  if (entry->isUnlocked) NotificationUtility::Ins().Append(index, delta);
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
  SaveFile::SaveInt(key, id, kAuto, SaveSettings());
}

void DataManager::UnsetEventContains(int id) {
  SaveFile::DeleteKey(Key(SaveKeys::EVENTS_DATA, id), kAuto, SaveSettings());
}

void DataManager::ResetEventLog() {
  auto keys = SaveFile::GetKeys(kAuto, SaveSettings());
  if (!keys.Ok()) {
    if (!keys.IsMissing()) engine::LogError(keys.status.message);
    return;
  }
  // One step: a crash never leaves half of the flags behind.
  SaveFile::Batch batch(std::string(kAuto), SaveSettings());
  for (const std::string& key : keys.value)
    if (key.find(SaveKeys::EVENTS_DATA_PREFIX) != std::string::npos) batch.DeleteKey(key);
  if (!batch.Empty()) {
    auto status = batch.Commit();
    if (!status.Ok()) engine::LogError(status.message);
  }
}

// ---- Collection unlock states ----

bool DataManager::GetCollectionState(std::string_view pattern, int id, bool honourUnlockAll) {
  if (honourUnlockAll && global::GameSetting::Instance().ROUTE_ALL_UNLOCK) return true;
  auto read = SaveFile::LoadBool(Key(pattern, id), kCollect, false, SaveSettings());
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
  auto before = SaveFile::LoadBool(key, kCollect, false, settings);
  const bool turnsTrue = value && !before.value;
  SaveFile::Batch batch(std::string(kCollect), settings);
  batch.SaveBool(key, value);
  if (turnsTrue) batch.SaveBool(notifierKey, true);
  auto status = batch.Commit();
  if (!status.Ok()) engine::LogError(status.message);
  return turnsTrue && status.Ok();
}

}  // namespace

bool DataManager::GetAchievementState(int id) { return GetCollectionState(SaveKeys::ACHIEVEMENT_STATE, id, true); }

void DataManager::SetAchievementState(int id, bool value) {
  if (SetWithNotifier(SaveKeys::ACHIEVEMENT_STATE, id, value, SaveKeys::ACHIEVEMENT_UPDATED, SaveSettings()))
    NotificationUtility::Ins().Append(NotificationUtility::MessageType::AchievementUnlocked);
}

bool DataManager::GetAchievementHintState(int id) {
  return GetCollectionState(SaveKeys::ACHIEVEMENT_HINT_STATE, id, true);
}
void DataManager::SetAchievementHintState(int id, bool value) {
  SetCollectionState(SaveKeys::ACHIEVEMENT_HINT_STATE, id, value);
}
bool DataManager::GetHistoryState(int id) { return GetCollectionState(SaveKeys::HISTORY_STATE, id, true); }

void DataManager::SetHistoryState(int id, bool value) {
  SetWithNotifier(SaveKeys::HISTORY_STATE, id, value, SaveKeys::HISTORY_UPDATED, SaveSettings());
}

bool DataManager::GetHistoryHintState(int id) { return GetCollectionState(SaveKeys::HISTORY_HINT_STATE, id, true); }
void DataManager::SetHistoryHintState(int id, bool value) {
  SetCollectionState(SaveKeys::HISTORY_HINT_STATE, id, value);
}
bool DataManager::GetHistoryDisableState(int id) {
  return GetCollectionState(SaveKeys::HISTORY_DISABLE_STATE, id, false);
}
void DataManager::SetHistoryDisableState(int id, bool value) {
  SetCollectionState(SaveKeys::HISTORY_DISABLE_STATE, id, value);
}
bool DataManager::GetRouteState(int id) { return GetCollectionState(SaveKeys::ROUTE_STATE, id, true); }
void DataManager::SetRouteState(int id, bool value) { SetCollectionState(SaveKeys::ROUTE_STATE, id, value); }

bool DataManager::CheckUnlockRouteByChapter(int chapter) {
  for (const ::Route& row : Table::Route())
    if (row.chapter == chapter && GetRouteState(row.num)) return true;
  return false;
}

namespace {

bool ReadFlag(std::string_view key, const engine::SaveSettings& settings) {
  auto read = SaveFile::LoadBool(key, kCollect, false, settings);
  if (!read.Ok() && !read.IsMissing()) engine::LogError(read.status.message);
  return read.Ok() && read.value;
}

}  // namespace

bool DataManager::AchievementUpdated() { return ReadFlag(SaveKeys::ACHIEVEMENT_UPDATED, SaveSettings()); }
void DataManager::SetAchievementUpdated(bool value) {
  SaveFile::SaveBool(SaveKeys::ACHIEVEMENT_UPDATED, value, kCollect, SaveSettings());
}
bool DataManager::HistoryUpdated() { return ReadFlag(SaveKeys::HISTORY_UPDATED, SaveSettings()); }
void DataManager::SetHistoryUpdated(bool value) {
  SaveFile::SaveBool(SaveKeys::HISTORY_UPDATED, value, kCollect, SaveSettings());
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
  SaveFile::SaveString(SaveKeys::BACKGROUND_IMG, value, kAuto, SaveSettings());
  S().currentBackImgFileName = value;
}

std::string DataManager::GetBackgroundMusicHistory() {
  auto read = SaveFile::LoadString(SaveKeys::BACKGROUND_MUSIC_HISTORY, kAuto, {}, SaveSettings());
  if (read.Ok()) return read.value;
  if (!read.IsMissing()) engine::LogError(read.status.message);
  return {};
}

void DataManager::SetBackgroundMusicHistory(const std::string& value) {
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
  auto status = SaveFile::SaveIntList(SaveKeys::CHARACTER_INFO_ADD_LIST,
                                      std::vector<std::int32_t>(list.begin(), list.end()), kAuto, SaveSettings());
  if (!status.Ok()) engine::LogError(status.message);
}

// ---- Whole progress ----

void DataManager::NewGame() {
  ResetEventLog();
  ResetCharactersStat();
  SaveChatDataWithEmptyData();
  SetId(Define::DefaultChatDataID);
}

void DataManager::ResetSaveData() { SaveChatDataWithEmptyData(); }

// ---- Save files ----

void DataManager::InitDefualtES3Setting() { S().settings = &engine::SaveSettings::Default(); }

const engine::SaveSettings& DataManager::SaveSettings() {
  const engine::SaveSettings* settings = S().settings;
  return settings != nullptr ? *settings : engine::SaveSettings::Default();
}

void DataManager::InitPlayerData() {
  ValidationOldVersionSaveData();
  ValidationSaveData();
  DoConvertCharacterInfo();
}

void DataManager::LoadGameDataFromAutoSavedGameData() {
  State& s = S();
  const engine::SaveSettings& settings = SaveSettings();
  s.timeLineChatID = SaveFile::LoadInt(SaveKeys::TIMELINE_CHAT_ID, kAuto, Define::DefaultChatDataID, settings).value;
  SetId(SaveFile::LoadInt(SaveKeys::CHAT_ID, kAuto, Define::DefaultChatDataID, settings).value);
  if (s.id == 0) {
    std::vector<SavedChatData> rows;
    LoadChatData(rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (it->id != 0) {
        SetId(it->id);
        break;
      }
    }
  }
  s.route = SaveFile::LoadInt(SaveKeys::ROUTE_ID, kAuto, Define::DefaultRouteID, settings).value;

  s.characterData.clear();
  auto stored = SaveFile::LoadRecordList(SaveKeys::CHARACTERS_DATA, kAuto, {}, settings);
  if (!stored.Ok() && !stored.IsMissing()) engine::LogError(stored.status.message);
  for (const engine::SaveRecord& record : stored.value) s.characterData.push_back(CharacterData::FromRecord(record));
  if (s.characterData.empty()) s.characterData = DefaultCharacterList();

  if (s.id == 0) SetId(Define::DefaultChatDataID);
  // The save procedure writes the cached name back; it must be the stored one, not a stale one.
  BackGroundImg();
}

void DataManager::LoadChatData(std::vector<SavedChatData>& list) {
  list.clear();
  const engine::SaveSettings& settings = SaveSettings();
  if (!SaveFile::FileExists(kAuto, settings)) return;
  auto stored = SaveFile::LoadRecordList(SaveKeys::CHAT_DATA_LIST, kAuto, {}, settings);
  if (!stored.Ok() && !stored.IsMissing()) engine::LogError(stored.status.message);
  for (const engine::SaveRecord& record : stored.value) list.push_back(SavedChatData::FromRecord(record));
  const int id = Id();
  while (!list.empty() && list.back().id == id) list.pop_back();
  const int chapter = Chapter();
  for (const SavedChatData& row : list) {
    if (row.id / Define::CHAPTER_DIGIT_VAR != chapter) {
      list.clear();
      return;
    }
  }
}

void DataManager::SaveChatData(const std::vector<SavedChatData>* list) {
  if (list == nullptr) return;
  auto status = SaveFile::SaveRecordList(SaveKeys::CHAT_DATA_LIST, ToRecords(*list), kAuto, SaveSettings());
  if (!status.Ok()) engine::LogError(status.message);
}

void DataManager::SaveChatDataWithEmptyData() {
  auto status = SaveFile::SaveRecordList(SaveKeys::CHAT_DATA_LIST, {}, kAuto, SaveSettings());
  if (!status.Ok()) engine::LogError(status.message);
}

void DataManager::DoSave(const std::vector<SavedChatData>* displayedRows) {
  State& s = S();
  EnsureCharacterList();
  std::vector<engine::SaveRecord> characters;
  characters.reserve(s.characterData.size());
  for (const CharacterData& entry : s.characterData) characters.push_back(entry.ToRecord());

  // The whole position lands as one durable step, or not at all.
  SaveFile::Batch batch(std::string(kAuto), SaveSettings());
  batch.SaveInt(SaveKeys::CHAT_ID, s.id)
      .SaveInt(SaveKeys::TIMELINE_CHAT_ID, s.timeLineChatID)
      .SaveInt(SaveKeys::ROUTE_ID, s.route)
      .SaveRecordList(SaveKeys::CHARACTERS_DATA, characters)
      .SaveString(SaveKeys::BACKGROUND_IMG, s.currentBackImgFileName);
  if (displayedRows != nullptr) batch.SaveRecordList(SaveKeys::CHAT_DATA_LIST, ToRecords(*displayedRows));
  auto status = batch.Commit();
  if (!status.Ok()) engine::LogError(status.message);
  Backup();
}

void DataManager::SaveGameDataToAutoSavedGameData() { DoSave(nullptr); }

void DataManager::TryToSaveUserGameData() {
  const auto& provider = S().displayedRows;
  TryToSaveUserGameData(provider ? provider() : nullptr);
}

void DataManager::TryToSaveUserGameData(const std::vector<SavedChatData>* displayedRows) { DoSave(displayedRows); }

void DataManager::SetDisplayedRowsProvider(std::function<const std::vector<SavedChatData>*()> provider) {
  S().displayedRows = std::move(provider);
}

void DataManager::Backup() {
  DoBackupSaveGameDataFile(kAuto);
  DoBackupSaveGameDataFile(kCollect);
}

void DataManager::DoBackupSaveGameDataFile(std::string_view file) {
  const engine::SaveSettings& settings = SaveSettings();
  if (!SaveFile::FileExists(file, settings)) return;
  // A file the library cannot read would push the good generations out one by one.
  if (auto probe = Probe(ProbeKeyOf(file), file, settings); !probe.Ok()) {
    engine::LogError("Backup of " + std::string(file) + " skipped: " + probe.message);
    return;
  }
  const std::string bak1 = BackupName(file, 1), bak2 = BackupName(file, 2), bak3 = BackupName(file, 3);
  // The main file is never touched here, so a crash at any step leaves it whole.
  if (SaveFile::FileExists(bak3, settings)) SaveFile::DeleteFile(bak3, settings);
  if (SaveFile::FileExists(bak2, settings)) SaveFile::RenameFile(bak2, bak3, settings);
  if (SaveFile::FileExists(bak1, settings)) SaveFile::RenameFile(bak1, bak2, settings);
  SaveFile::CopyFile(file, bak1, settings);
}

bool DataManager::ReStoreByBackup() {
  const bool restoredAuto = DoReStoreSaveGameDataFile(kAuto, {});
  const bool restoredCollect = DoReStoreSaveGameDataFile(kCollect, {});
  return restoredAuto || restoredCollect;
}

bool DataManager::DoReStoreSaveGameDataFile(std::string_view file, std::string_view reason) {
  const engine::SaveSettings& settings = SaveSettings();
  const std::string bak1 = BackupName(file, 1), bak2 = BackupName(file, 2), bak3 = BackupName(file, 3);
  if (SaveFile::FileExists(file, settings)) {
    std::string why(reason);
    if (why.empty()) why = Probe(ProbeKeyOf(file), file, settings).Ok() ? "replaced" : "broken";
    KeepCopyOfSaveFile(file, why, KeptBrokenCopies, settings);
  }
  bool restored = false;
  if (SaveFile::FileExists(bak1, settings)) {
    // Renamed over the main file in one step: no moment without either file.
    restored = SaveFile::RenameFile(bak1, file, settings).Ok();
  } else {
    SaveFile::DeleteFile(file, settings);
  }
  if (SaveFile::FileExists(bak2, settings)) SaveFile::RenameFile(bak2, bak1, settings);
  if (SaveFile::FileExists(bak3, settings)) SaveFile::RenameFile(bak3, bak2, settings);
  return restored;
}

void DataManager::ValidationSaveData() {
  const engine::SaveSettings& settings = SaveSettings();
  // Each pass consumes one backup generation, so the loop ends.
  for (;;) {
    const bool autoExists = SaveFile::FileExists(kAuto, settings);
    const bool collectExists = SaveFile::FileExists(kCollect, settings);
    if (!autoExists && !collectExists) return;
    // A file that is there is checked even when the other is not: progress without collections yet is
    // progress all the same.
    bool healthy = true;
    if (autoExists && !Probe(SaveKeys::CHARACTER_INFO_ADD_LIST, kAuto, settings).Ok()) healthy = false;
    if (collectExists && !Probe(SaveKeys::ACHIEVEMENT_UPDATED, kCollect, settings).Ok()) healthy = false;
    if (healthy) return;
    engine::LogError("SaveFile Exit but Broken !!!!");
    if (!ReStoreByBackup()) {
      SetSaveDataBrokenAlarm(true);
      return;
    }
  }
}

void DataManager::ValidationOldVersionSaveData() {
  const engine::SaveSettings& settings = SaveSettings();
  if (!SaveFile::FileExists(kPlayer, settings)) return;
  auto probe = Probe(SaveKeys::CHARACTER_INFO_ADD_LIST, kPlayer, settings);
  if (probe.Ok()) return;
  engine::LogError(probe.message);
  engine::LogError("PlayerData.bytes is Broken!!!!");
  KeepCopyOfSaveFile(kPlayer, "broken", KeptBrokenCopies, settings);
  SaveFile::DeleteFile(kPlayer, settings);
}

void DataManager::DoConvertCharacterInfo() {
  State& s = S();
  const engine::SaveSettings& settings = SaveSettings();
  s.IsConvertCharacterInfoAddList = SaveFile::KeyExists(SaveKeys::CHARACTER_INFO_ADD_LIST, kAuto, settings).value;
  if (s.IsConvertCharacterInfoAddList) return;
  if (SaveFile::FileExists(kPlayer, settings)) {
    auto read = SaveFile::LoadIntList(SaveKeys::CHARACTER_INFO_ADD_LIST, kPlayer, {}, settings);
    std::vector<std::int32_t> list;
    if (read.Ok()) {
      list = std::move(read.value);
    } else if (!read.IsMissing()) {
      engine::LogError(read.status.message);
      engine::LogError("PlayerData.bytes is Broken !!!");
      KeepCopyOfSaveFile(kPlayer, "broken", KeptBrokenCopies, settings);
      SaveFile::DeleteFile(kPlayer, settings);
    }
    auto status = SaveFile::SaveIntList(SaveKeys::CHARACTER_INFO_ADD_LIST, list, kAuto, settings);
    if (!status.Ok()) engine::LogError(status.message);
  }
  s.IsConvertCharacterInfoAddList = true;
}

// ---- Options ----

Manager::OptionSetting& DataManager::OptionStore() {
  State& s = S();
  if (!s.optionSetting) s.optionSetting = std::make_unique<Manager::OptionSetting>();
  return *s.optionSetting;
}

Manager::OpitonSettingWithPlaying& DataManager::PlayingOptionStore() {
  State& s = S();
  if (!s.playingOptionSetting) s.playingOptionSetting = std::make_unique<Manager::OpitonSettingWithPlaying>();
  return *s.playingOptionSetting;
}

int DataManager::LanguageSetting() { return OptionStore().LanguageSetting(); }
void DataManager::SetLanguageSetting(int value) { OptionStore().SetLanguageSetting(value); }
float DataManager::BackgroundMusicVolume() { return OptionStore().BackgroundMusicVolume(); }
void DataManager::SetBackgroundMusicVolume(float value) { OptionStore().SetBackgroundMusicVolume(value); }
float DataManager::EffectSoundVolume() { return OptionStore().EffectSoundVolume(); }
void DataManager::SetEffectSoundVolume(float value) { OptionStore().SetEffectSoundVolume(value); }
float DataManager::ChatAppearingSpeed() { return OptionStore().ChatAppearingSpeed(); }
void DataManager::SetChatAppearingSpeed(float value) { OptionStore().SetChatAppearingSpeed(value); }
bool DataManager::DidEndCreditDisplayed() { return PlayingOptionStore().DidEndCreditDisplayed(); }
void DataManager::SetDidEndCreditDisplayed(bool value) { PlayingOptionStore().SetDidEndCreditDisplayed(value); }
int DataManager::ClearCount() { return PlayingOptionStore().ClearCount(); }
void DataManager::SetClearCount(int value) { PlayingOptionStore().SetClearCount(value); }
int DataManager::GetGameReviewCheck() { return PlayingOptionStore().GetGameReviewCheck(); }
void DataManager::SetGameReviewCheck(int value) { PlayingOptionStore().SetGameReviewCheck(value); }
bool DataManager::GetNoticeForceCloseCheckDAY() { return true; }
void DataManager::SetNoticeForceCloseCheckDAY() { PlayingOptionStore().SetNoticeForceCloseCheckDAY(); }

int DataManager::GetSystemLanguageSetting() {
  const int language = static_cast<int>(Manager::LanguageManager().StartupLanguageFromDevice());
  SetLanguageSetting(language);
  return language;
}

void DataManager::InitLanguageSetting() {
  OptionStore().InitLanguage();
  // The device's language is stored by the call itself.
  if (LanguageSetting() == static_cast<int>(data::Languages::NONE)) GetSystemLanguageSetting();
}

}  // namespace vask::util
