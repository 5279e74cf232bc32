// The cloud copy's side of DataManager: the upload's bytes, and a download checked and put in place.
#include "engine/base/Log.h"
#include "state/DataManagerState.h"

namespace vask::util {

using namespace dm_detail;

namespace {

// A scratch name beside the saves for checking downloaded bytes with the save library itself.
constexpr std::string_view kCheckFile = "CloudDownload.check";

// Whether `bytes` are a save file that the start-up validation accepts, and (for the progress) hold a
// position: written to the scratch file and probed as the validation probes.
engine::SaveStatus CheckSaveBytes(const std::vector<std::uint8_t>& bytes, std::string_view file, bool needsPosition,
                                  const engine::SaveSettings& settings) {
  engine::SaveStatus status = SaveFile::SaveRawBytes(bytes, kCheckFile, settings);
  if (status.Ok()) status = Probe({}, kCheckFile, settings);
  if (status.Ok()) status = Probe(ProbeKeyOf(file), kCheckFile, settings);
  if (status.Ok() && needsPosition) {
    auto position = SaveFile::LoadInt(SaveKeys::CHAT_ID, kCheckFile, 0, settings);
    if (!position.Ok()) status = position.status;
  }
  SaveFile::DeleteFile(kCheckFile, settings);
  if (!status.Ok()) status.message = std::string(file) + ": the downloaded copy is refused: " + status.message;
  return status;
}

// The image of a save file without keys: a download without collections means none collected yet.
std::vector<std::uint8_t> EmptySaveFile(const engine::SaveSettings& settings) {
  SaveFile::SaveBool("empty", false, kCheckFile, settings);
  SaveFile::DeleteKey("empty", kCheckFile, settings);
  auto bytes = SaveFile::LoadRawBytes(kCheckFile, settings);
  SaveFile::DeleteFile(kCheckFile, settings);
  return bytes.Ok() ? bytes.value : std::vector<std::uint8_t>{};
}

}  // namespace

DataManager::GameDataContainer DataManager::GenerateUploadSaveData() {
  const engine::SaveSettings& settings = SaveSettings();
  GameDataContainer container;
  const std::pair<std::string_view, std::vector<std::uint8_t>*> files[] = {{kAuto, &container.autoSavedData},
                                                                          {kCollect, &container.collectibleItemData}};
  for (const auto& [file, target] : files) {
    if (!SaveFile::FileExists(file, settings)) continue;
    auto bytes = SaveFile::LoadRawBytes(file, settings);
    if (bytes.Ok())
      *target = std::move(bytes.value);
    else
      engine::LogError(bytes.status.message);
  }
  return container;
}

engine::SaveStatus DataManager::CheckDownloadedSaveData(const GameDataContainer& container) {
  const engine::SaveSettings& settings = SaveSettings();
  if (container.autoSavedData.empty())
    return {engine::SaveError::NotASaveFile, std::string(kAuto) + ": the downloaded copy holds no progress"};
  if (auto status = CheckSaveBytes(container.autoSavedData, kAuto, true, settings); !status.Ok()) return status;
  if (container.collectibleItemData.empty()) return {};
  return CheckSaveBytes(container.collectibleItemData, kCollect, false, settings);
}

engine::SaveStatus DataManager::ApplyDownloadedSaveData(const GameDataContainer& container) {
  if (auto status = CheckDownloadedSaveData(container); !status.Ok()) return status;
  const std::vector<std::uint8_t> collectibles =
      container.collectibleItemData.empty() ? EmptySaveFile(SaveSettings()) : container.collectibleItemData;
  return ReplaceBothSaveFiles(container.autoSavedData, collectibles);
}

}  // namespace vask::util
