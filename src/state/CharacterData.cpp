/*
 * Converts a character's progress to and from a save record; both directions must use the same
 * property names.
 */
#include "state/CharacterData.h"

namespace vask::data {

engine::SaveRecord CharacterData::ToRecord() const {
  return engine::SaveRecord{{"stat", stat}, {"isUnlocked", isUnlocked}};
}

CharacterData CharacterData::FromRecord(const engine::SaveRecord& record) {
  CharacterData data;
  data.stat = record.GetInt("stat", 0);
  data.isUnlocked = record.GetBool("isUnlocked", false);
  return data;
}

}  // namespace vask::data
