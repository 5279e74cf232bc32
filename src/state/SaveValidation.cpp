// DataManager: the start-up checks of the save files and the move of the character-info list.
#include "state/DataManagerState.h"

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

}  // namespace vask::util
