/*
 * Names the values in the save files for the code that writes, reads and checks them. The text is
 * part of the stored format: after a change, values saved under the old key are no longer found
 * and loads fall back to their defaults.
 */
#pragma once
// Keys of the save files. Patterns take the decimal index or id as "{0}".
#include <string_view>

namespace vask::util::SaveKeys {

// "AutoSavedGameData.bytes"
inline constexpr std::string_view CHAT_ID = "ChatID";
// The backup rotation compares this value in the current file and the oldest generation to see
// which got further.
inline constexpr std::string_view TIMELINE_CHAT_ID = "TimeLineChatID";
inline constexpr std::string_view ROUTE_ID = "RouteId";
inline constexpr std::string_view CHARACTERS_DATA = "CharactersData";
inline constexpr std::string_view BACKGROUND_IMG = "BackGroundImg";
// Each record needs an integer "id"; validation calls the file broken otherwise.
inline constexpr std::string_view CHAT_DATA_LIST = "ChatDataList";
// For id 3 the key is "EventsData_3"; the prefix below must stay equal to the part before "{0}".
inline constexpr std::string_view EVENTS_DATA = "EventsData_{0}";
inline constexpr std::string_view EVENTS_DATA_PREFIX = "EventsData_";
inline constexpr std::string_view BACKGROUND_MUSIC_HISTORY = "BackgroundMusicHistory";
// Also in "PlayerData.bytes" of earlier versions.
inline constexpr std::string_view CHARACTER_INFO_ADD_LIST = "CharacterInfoAddList";

// "CollectableItemData.bytes"
inline constexpr std::string_view ACHIEVEMENT_STATE = "Achievement_{0}_State";
inline constexpr std::string_view ACHIEVEMENT_HINT_STATE = "AchievementHint_{0}_State";
inline constexpr std::string_view HISTORY_STATE = "History_{0}_State";
inline constexpr std::string_view HISTORY_HINT_STATE = "HistoryHint_{0}_State";
inline constexpr std::string_view HISTORY_DISABLE_STATE = "HistoryDisable_{0}_State";
inline constexpr std::string_view ROUTE_STATE = "Route_{0}_State";
inline constexpr std::string_view ACHIEVEMENT_UPDATED = "AchievementDataUpdated";
inline constexpr std::string_view HISTORY_UPDATED = "HistoryDataUpdated";

}  // namespace vask::util::SaveKeys
