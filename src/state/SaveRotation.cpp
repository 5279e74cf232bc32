// DataManager: the backup generations of the two main files.
#include "state/DataManagerState.h"

#include <ctime>
#include <filesystem>
#include <optional>

#include "engine/base/Log.h"
#include "state/SaveFileCopies.h"

namespace vask::util {

using namespace dm_detail;

namespace {

// A folder, a FIFO or a link where a save file belongs is moved aside, so a backup can take its place.
void MoveAsideIfNoFile(std::string_view file, const engine::SaveSettings& settings) {
  const std::filesystem::path path = std::filesystem::path(settings.Folder()) / file;
  std::error_code ec;
  const auto status = std::filesystem::symlink_status(path, ec);
  if (ec || status.type() == std::filesystem::file_type::not_found ||
      status.type() == std::filesystem::file_type::regular)
    return;
  std::filesystem::path aside = path;
  aside += ".broken-" + std::to_string(::time(nullptr));
  std::filesystem::rename(path, aside, ec);
  if (ec) engine::LogError("Cannot move " + path.string() + " aside: " + ec.message());
  else engine::LogWarning("Moved " + path.string() + " (no regular file) aside to " + aside.string());
}

}  // namespace

void DataManager::Backup() {
  // Both files in one rotation: one folder sync per save.
  const std::vector<SaveFile::Generations> rotations = BackupRotations();
  if (!rotations.empty()) SaveFile::RotateGenerations(rotations, SaveSettings());
}

std::vector<SaveFile::Generations> DataManager::BackupRotations() {
  std::vector<SaveFile::Generations> rotations;
  for (std::string_view file : {kAuto, kCollect})
    if (auto rotation = BackupRotationOf(file)) rotations.push_back(std::move(*rotation));
  return rotations;
}

void DataManager::DoBackupSaveGameDataFile(std::string_view file) {
  if (auto rotation = BackupRotationOf(file)) SaveFile::RotateGenerations({*rotation}, SaveSettings());
}

std::optional<SaveFile::Generations> DataManager::BackupRotationOf(std::string_view file) {
  const engine::SaveSettings& settings = SaveSettings();
  if (!SaveFile::FileExists(file, settings)) return std::nullopt;
  // A file the library cannot read would push the good generations out one by one.
  if (auto probe = Probe(ProbeKeyOf(file), file, settings); !probe.Ok()) {
    engine::LogError("Backup of " + std::string(file) + " skipped: " + probe.message);
    return std::nullopt;
  }
  const std::string bak3 = BackupName(file, 3);
  // A new game (or a restart from an earlier point) must not rotate away a generation that got further:
  // such a generation is kept aside before it goes.
  if (file == kAuto && SaveFile::FileExists(bak3, settings)) {
    const int reached = SaveFile::LoadInt(SaveKeys::TIMELINE_CHAT_ID, file, 0, settings).value;
    const int oldest = SaveFile::PeekInt(SaveKeys::TIMELINE_CHAT_ID, bak3, 0, settings).value;
    if (oldest > reached) KeepCopyOfSaveFile(bak3, "replaced", KeptBrokenCopies, settings);
  }
  return SaveFile::Generations{std::string(file), {BackupName(file, 1), BackupName(file, 2), bak3}};
}

bool DataManager::ReStoreByBackup() {
  const engine::SaveSettings& settings = SaveSettings();
  const bool restoredAuto = DoReStoreSaveGameDataFile(kAuto, {});
  // The pair is restored together only when the collection file has a good generation to come back to:
  // a healthy collection file is never replaced by nothing or by a broken copy.
  const std::string collectBak1 = BackupName(kCollect, 1);
  const bool collectHealthy = SaveFile::FileExists(kCollect, settings) && SaveFileUsable(kCollect, settings);
  const bool pairGood = SaveFile::FileExists(collectBak1, settings) && SaveFileUsable(collectBak1, settings);
  bool restoredCollect = false;
  if (!collectHealthy || pairGood) restoredCollect = DoReStoreSaveGameDataFile(kCollect, {});
  else engine::LogWarning("CollectableItemData.bytes kept: no good backup generation to pair with");
  return restoredAuto || restoredCollect;
}

void DataManager::DoSetAsideSaveGameDataFile(std::string_view file) {
  const engine::SaveSettings& settings = SaveSettings();
  S().storedRowsKnown = false;
  S().settledRows = nullptr;
  MoveAsideIfNoFile(file, settings);
  if (!SaveFile::FileExists(file, settings)) return;
  if (KeepCopyOfSaveFile(file, "broken", KeptBrokenCopies, settings).empty()) return;  // never without a copy
  SaveFile::DeleteFile(file, settings);
}

bool DataManager::DoReStoreSaveGameDataFile(std::string_view file, std::string_view reason) {
  const engine::SaveSettings& settings = SaveSettings();
  S().storedRowsKnown = false;
  S().settledRows = nullptr;
  const std::string bak1 = BackupName(file, 1), bak2 = BackupName(file, 2), bak3 = BackupName(file, 3);
  MoveAsideIfNoFile(file, settings);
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
