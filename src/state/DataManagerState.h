#pragma once
// Shared by the files that make up DataManager: its in-memory state and the helpers of its save files.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/Define.h"
#include "engine/base/Format.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "state/SaveKeys.h"

namespace vask::util {

struct DataManager::State {
  std::vector<data::CharacterData> characterData;
  std::string currentBackImgFileName{global::Define::DEFAULT_BG_IMG};
  bool IsConvertCharacterInfoAddList = false;
  int timeLineChatID = 0;
  int id = 0;
  int route = global::Define::DefaultRouteID;
  bool isSaveDataBrokenAlarm = false;
  bool enableSaveGameData = true;
  const engine::SaveSettings* settings = nullptr;
  std::function<const std::vector<data::SavedChatData>*()> displayedRows;
  DataManager::RowChanges displayedRowChanges;
  // "ChatDataList" as the auto-save file holds it, as last written or read: a save writes only what differs.
  std::vector<data::SavedChatData> storedRows;
  bool storedRowsKnown = false;
  // The provider's rows, when the last save of them landed and storedRows has not changed since: their
  // unchanged beginning is storedRows' (nothing else).
  const std::vector<data::SavedChatData>* settledRows = nullptr;
  bool saveFailureTold = false;  // the player knows saving fails; told again after the next success
  bool positionLoaded = false;   // the in-memory position is the player's (loaded or set since)
  // An outcome moved the position on with an emptied transcript while its card still shows the old rows:
  // they are no longer the position's until the chat starts over (a new provider or a chapter jump).
  bool displayedRowsBehind = false;
  std::unique_ptr<Manager::OptionSetting> optionSetting;
  std::unique_ptr<Manager::OpitonSettingWithPlaying> playingOptionSetting;
};

namespace dm_detail {

using data::CharacterData;
using data::SavedChatData;
using engine::SaveFile;
using global::Define;

inline constexpr std::string_view kAuto = DataManager::AutoSavedGameDataFilePath;
inline constexpr std::string_view kCollect = DataManager::CollectibleItemDataFilePath;
inline constexpr std::string_view kPlayer = DataManager::PlayerDataFilePath;

inline std::string Key(std::string_view pattern, int id) { return engine::Format(pattern, id); }

// Whether the library can read the file; a missing file or key is not a failure.
inline engine::SaveStatus Probe(std::string_view key, std::string_view file, const engine::SaveSettings& settings) {
  return engine::SaveFile::KeyExists(key, file, settings).status;
}

inline std::string_view ProbeKeyOf(std::string_view file) {
  return file == kCollect ? std::string_view(SaveKeys::ACHIEVEMENT_UPDATED)
                          : std::string_view(SaveKeys::CHARACTER_INFO_ADD_LIST);
}

// "AutoSavedGameData.bytes" -> "AutoSavedGameData.bak1".
inline std::string BackupName(std::string_view file, int generation) {
  const size_t dot = file.rfind('.');
  const std::string_view base = dot == std::string_view::npos ? file : file.substr(0, dot);
  return std::string(base) + ".bak" + std::to_string(generation);
}

// Whether the file can be used as it is: readable, and (for the auto-save file) its values of the right types
// and its position in a chapter that exists. A missing file is fine.
bool SaveFileUsable(std::string_view file, const engine::SaveSettings& settings);

std::vector<engine::SaveRecord> ToRecords(const std::vector<data::SavedChatData>& list);

// Who hears of what the player should be told (the banner, installed by the shell's kit); kept apart from
// the state, so ResetForTests keeps them.
struct Listeners {
  std::function<void(int, int)> statChanged;
  std::function<void(int id)> achievementUnlocked;
  std::function<void(const std::string&)> notice;
};
Listeners& Heard();

}  // namespace dm_detail
}  // namespace vask::util
