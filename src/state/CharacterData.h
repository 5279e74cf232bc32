#pragma once
// Per-character progress: the hidden stat and whether the character is in play.
#include <cstdint>

#include "engine/store/SaveFile.h"

namespace vask::data {

struct CharacterData {
  std::int32_t stat = 0;
  bool isUnlocked = false;
  // Taken out of play again after being unlocked; kept in memory only, so false after every load.
  bool relocked = false;

  // The saved record: "stat" and "isUnlocked" only.
  engine::SaveRecord ToRecord() const;
  // Absent or mistyped properties take their defaults.
  static CharacterData FromRecord(const engine::SaveRecord& record);

  bool operator==(const CharacterData&) const = default;
};

}  // namespace vask::data
