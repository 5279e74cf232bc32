// DataManager: the backup generations of the two main files.
#include "state/DataManagerState.h"

#include "engine/base/Log.h"
#include "state/SaveFileCopies.h"

namespace vask::util {

using namespace dm_detail;

namespace {

// "AutoSavedGameData.bytes" -> "AutoSavedGameData.bak1".
std::string BackupName(std::string_view file, int generation) {
  const size_t dot = file.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
  return std::string(base) + ".bak" + std::to_string(generation);
}

}  // namespace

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

}  // namespace vask::util
