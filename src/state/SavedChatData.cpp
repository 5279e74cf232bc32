/*
 * Turns a transcript entry into a save record and back under the same three keys, so a key renamed
 * in one function must be renamed in the other.
 */
#include "state/SavedChatData.h"

namespace vask::data {

engine::SaveRecord SavedChatData::ToRecord() const {
  return engine::SaveRecord{{"id", id}, {"height", height}, {"isNameCell", isNameCell}};
}

SavedChatData SavedChatData::FromRecord(const engine::SaveRecord& record) {
  SavedChatData data;
  data.id = record.GetInt("id", 0);
  data.height = record.GetFloat("height", 0);
  data.isNameCell = record.GetBool("isNameCell", false);
  return data;
}

}  // namespace vask::data
