#include "state/ProgressStep.h"

#include "engine/base/Log.h"
#include "state/DataManagerState.h"

namespace vask::util {

using namespace dm_detail;

ProgressStep::ProgressStep() : step_(DataManager::SaveSettings()) {}

engine::SaveFile::Batch& ProgressStep::AutoSave() { return step_.Edit(kAuto); }
engine::SaveFile::Batch& ProgressStep::Collections() { return step_.Edit(kCollect); }

ProgressStep& ProgressStep::Position() {
  DataManager::AddPositionTo(AutoSave());
  return *this;
}

ProgressStep& ProgressStep::Transcript(const std::vector<data::SavedChatData>& rows) {
  AutoSave().SaveRecordList(SaveKeys::CHAT_DATA_LIST, ToRecords(rows));
  return *this;
}

ProgressStep& ProgressStep::EmptyTranscript() {
  AutoSave().SaveRecordList(SaveKeys::CHAT_DATA_LIST, {});
  return *this;
}

ProgressStep& ProgressStep::SetEvent(int id) {
  AutoSave().SaveInt(Key(SaveKeys::EVENTS_DATA, id), id);
  return *this;
}

ProgressStep& ProgressStep::UnsetEvent(int id) {
  AutoSave().DeleteKey(Key(SaveKeys::EVENTS_DATA, id));
  return *this;
}

ProgressStep& ProgressStep::ResetEvents() {
  auto keys = engine::SaveFile::GetKeys(kAuto, DataManager::SaveSettings());
  if (!keys.Ok() && !keys.IsMissing()) engine::LogError(keys.status.message);
  for (const std::string& key : keys.value)
    if (key.find(SaveKeys::EVENTS_DATA_PREFIX) != std::string::npos) AutoSave().DeleteKey(key);
  return *this;
}

engine::SaveStatus ProgressStep::Commit() {
  engine::SaveStatus status = step_.Commit();
  DataManager::NoteSaveResult(status);
  return status;
}

}  // namespace vask::util
