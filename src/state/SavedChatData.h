#pragma once
// One entry of the chat transcript: a row the chat player has shown, saved with the game.
#include <cstdint>

#include "engine/store/SaveFile.h"

namespace vask::data {

struct SavedChatData {
  std::int32_t id = 0;      // chat row id
  float height = 0;         // height of the row's cell in the chat list
  bool isNameCell = false;  // shown with a speaker-name cell

  SavedChatData() = default;
  SavedChatData(std::int32_t rowId, bool nameCell) : id(rowId), isNameCell(nameCell) {}

  // The saved record: "id", "height", "isNameCell".
  engine::SaveRecord ToRecord() const;
  // Absent or mistyped properties take their defaults.
  static SavedChatData FromRecord(const engine::SaveRecord& record);

  bool operator==(const SavedChatData&) const = default;
};

}  // namespace vask::data
