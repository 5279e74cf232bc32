// DataManager: the start-up checks of the save files and the move of the character-info list.
#include "state/DataManagerState.h"

#include <sys/stat.h>

#include <filesystem>
#include <variant>

#include "data/TableLoad.h"
#include "engine/base/Log.h"
#include "state/SaveFileCopies.h"

namespace vask::util {

using namespace dm_detail;

void DataManager::InitPlayerData() {
  // A step over both files that a crash cut short is finished (or undone) before anything reads them.
  SaveFile::RecoverInterruptedStep(SaveSettings());
  ValidationOldVersionSaveData();
  ValidationSaveData();
  DoConvertCharacterInfo();
}

namespace {

enum class Health {
  Missing,      // nothing at the path
  Healthy,
  Broken,       // unreadable, a value of the wrong type or out of range, or no regular file at the path
  Unavailable,  // cannot be read now (locked by another program, the disk refused): not the file's fault
};

// Whether something of any kind (also a folder, a FIFO or a dangling link) sits at the file's path.
bool Present(std::string_view file, const engine::SaveSettings& settings) {
  struct stat st {};
  return ::lstat((std::filesystem::path(settings.Folder()) / file).c_str(), &st) == 0;
}

Health FromStatus(const engine::SaveStatus& status, std::string& why) {
  if (status.Ok() || status.IsMissing()) return Health::Healthy;
  why = status.message;
  return status.error == engine::SaveError::Io ? Health::Unavailable : Health::Broken;
}

// A value of the wrong type is as broken as an unreadable file: the game would silently start over.
template <class Read>
bool TypeOk(const Read& read, std::string& why) {
  if (read.Ok() || read.IsMissing()) return true;
  why = read.status.message;
  return false;
}

Health CheckAutoValues(std::string_view file, const engine::SaveSettings& settings, std::string& why) {
  auto id = SaveFile::LoadInt(SaveKeys::CHAT_ID, file, Define::DefaultChatDataID, settings);
  auto rows = SaveFile::LoadRecordList(SaveKeys::CHAT_DATA_LIST, file, {}, settings);
  auto timeline = SaveFile::LoadInt(SaveKeys::TIMELINE_CHAT_ID, file, 0, settings);
  auto route = SaveFile::LoadInt(SaveKeys::ROUTE_ID, file, 0, settings);
  auto characters = SaveFile::LoadRecordList(SaveKeys::CHARACTERS_DATA, file, {}, settings);
  auto background = SaveFile::LoadString(SaveKeys::BACKGROUND_IMG, file, {}, settings);
  for (const engine::SaveStatus* status : {&id.status, &rows.status, &timeline.status, &route.status,
                                           &characters.status, &background.status})
    if (status->error == engine::SaveError::Io) return FromStatus(*status, why);
  if (!TypeOk(id, why) || !TypeOk(rows, why) || !TypeOk(timeline, why) || !TypeOk(route, why) ||
      !TypeOk(characters, why) || !TypeOk(background, why))
    return Health::Broken;
  for (const engine::SaveRecord& record : characters.value) {
    if ((record.Has("stat") && !std::holds_alternative<std::int32_t>(*record.Find("stat"))) ||
        (record.Has("isUnlocked") && !std::holds_alternative<bool>(*record.Find("isUnlocked")))) {
      why = std::string(file) + ": a character record of the wrong shape";
      return Health::Broken;
    }
  }
  for (const engine::SaveRecord& record : rows.value) {
    if (!record.Has("id") || !std::holds_alternative<std::int32_t>(*record.Find("id"))) {
      why = std::string(file) + ": a displayed row without an id";
      return Health::Broken;
    }
  }
  if (id.value == 0) {
    // No position beside a transcript that says where play was: the position was lost.
    if (!rows.value.empty()) {
      why = std::string(file) + ": \"ChatID\" is 0 beside " + std::to_string(rows.value.size()) + " displayed rows";
      return Health::Broken;
    }
    return Health::Healthy;
  }
  const int chapter = id.value / Define::CHAPTER_DIGIT_VAR;
  if (id.value < 0 || !TableLoad::HasChapterTables(chapter)) {
    why = std::string(file) + ": \"ChatID\" " + std::to_string(id.value) + " names chapter " +
          std::to_string(chapter) + ", which has no tables";
    return Health::Broken;
  }
  return Health::Healthy;
}

Health Check(std::string_view file, const engine::SaveSettings& settings, std::string& why) {
  if (!SaveFile::FileExists(file, settings)) {
    if (!Present(file, settings)) return Health::Missing;
    why = std::string(file) + ": not a regular file";
    return Health::Broken;
  }
  Health health = FromStatus(Probe(ProbeKeyOf(file), file, settings), why);
  if (health != Health::Healthy) return health;
  return file == kCollect ? Health::Healthy : CheckAutoValues(file, settings, why);
}

bool HasGoodGeneration(std::string_view file, const engine::SaveSettings& settings) {
  for (int generation = 1; generation <= 3; ++generation) {
    std::string why;
    if (Check(BackupName(file, generation), settings, why) == Health::Healthy &&
        SaveFile::FileExists(BackupName(file, generation), settings))
      return true;
  }
  return false;
}

bool HasAnyGeneration(std::string_view file, const engine::SaveSettings& settings) {
  for (int generation = 1; generation <= 3; ++generation)
    if (SaveFile::FileExists(BackupName(file, generation), settings)) return true;
  return false;
}

// Bad for this pass: broken, or gone while a backup could bring it back.
bool NeedsRestore(Health health, std::string_view file, const engine::SaveSettings& settings) {
  return health == Health::Broken || (health == Health::Missing && HasAnyGeneration(file, settings));
}

}  // namespace

namespace dm_detail {

bool SaveFileUsable(std::string_view file, const engine::SaveSettings& settings) {
  std::string why;
  const Health health = Check(file, settings, why);
  return health == Health::Healthy || health == Health::Missing;
}

}  // namespace dm_detail

bool DataManager::RestoreAlone(std::string_view file) {
  const engine::SaveSettings& settings = SaveSettings();
  for (int pass = 0; pass < 4; ++pass) {
    std::string why;
    const Health health = Check(file, settings, why);
    if (!NeedsRestore(health, file, settings)) return true;
    if (!HasGoodGeneration(file, settings)) {
      if (health == Health::Broken) DoSetAsideSaveGameDataFile(file);
      return false;
    }
    DoReStoreSaveGameDataFile(file, {});
  }
  return false;
}

void DataManager::ValidationSaveData() {
  const engine::SaveSettings& settings = SaveSettings();
  // Each pass consumes one backup generation, so the loop ends.
  for (;;) {
    std::string autoWhy, collectWhy;
    const Health autoHealth = Check(kAuto, settings, autoWhy);
    const Health collectHealth = Check(kCollect, settings, collectWhy);
    // A file that cannot be read now is left exactly as it is: it is not broken, and replacing it would
    // throw away what another program holds or what the disk will give back later.
    for (const std::string* why : {&autoWhy, &collectWhy})
      if ((why == &autoWhy ? autoHealth : collectHealth) == Health::Unavailable)
        engine::LogError("Save file cannot be read now, left as it is: " + *why);
    if (autoHealth == Health::Unavailable || collectHealth == Health::Unavailable) return;
    const bool autoBad = NeedsRestore(autoHealth, kAuto, settings);
    const bool collectBad = NeedsRestore(collectHealth, kCollect, settings);
    if (!autoBad && !collectBad) return;
    engine::LogError("SaveFile Exit but Broken !!!!");
    for (const std::string* why : {&autoWhy, &collectWhy})
      if (!why->empty()) engine::LogError(*why);
    if (autoBad && !HasGoodGeneration(kAuto, settings)) {
      // Nothing to come back from: the broken file goes (a copy kept), the player is told, and the
      // collection file is dealt with on its own: a healthy one stays as it is, generations and all.
      if (autoHealth == Health::Broken) DoSetAsideSaveGameDataFile(kAuto);
      SetSaveDataBrokenAlarm(true);
      if (collectBad) RestoreAlone(kCollect);
      return;
    }
    if (!autoBad) {
      if (!RestoreAlone(kCollect)) SetSaveDataBrokenAlarm(true);
      return;
    }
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

}  // namespace vask::util
