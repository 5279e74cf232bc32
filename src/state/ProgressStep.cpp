#include "state/ProgressStep.h"

#include <algorithm>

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
  const DataManager::State& s = DataManager::S();
  // Entries only grow at the end or change near it (a choice taken back, a height set): the first entry that
  // differs from the stored list is where the write starts. The file is asked whether it still holds the
  // entry before it, so a list written behind our back is written whole.
  std::size_t keep = 0;
  if (s.storedRowsKnown) {
    const std::size_t common = std::min(rows.size(), s.storedRows.size());
    // What the chat has not changed since its rows were last saved is what the file holds: a save at any
    // length compares only what came after.
    if (&rows == s.settledRows && s.displayedRowChanges.unchangedBefore)
      keep = std::min(common, s.displayedRowChanges.unchangedBefore());
    while (keep < common && rows[keep] == s.storedRows[keep]) ++keep;
    if (keep > 0 && !SaveFile::RecordRowIs(SaveKeys::CHAT_DATA_LIST, keep - 1, rows[keep - 1].ToRecord(), kAuto,
                                           DataManager::SaveSettings()))
      keep = 0;
  }
  keptRows_ = keep;
  rows_ = &rows;
  newRows_.assign(rows.begin() + static_cast<std::ptrdiff_t>(keep), rows.end());
  AutoSave().SaveRecordRows(SaveKeys::CHAT_DATA_LIST, keep, ToRecords(newRows_));
  return *this;
}

ProgressStep& ProgressStep::EmptyTranscript() {
  keptRows_ = 0;
  rows_ = nullptr;
  newRows_.clear();
  AutoSave().SaveRecordRows(SaveKeys::CHAT_DATA_LIST, 0, {});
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

engine::SaveStatus ProgressStep::Commit() { return Landed(step_.Commit()); }

engine::SaveStatus ProgressStep::CommitAndBackup() {
  return Landed(step_.CommitAndRotate([] { return DataManager::BackupRotations(); }));
}

engine::SaveStatus ProgressStep::Landed(engine::SaveStatus status) {
  DataManager::NoteSaveResult(status);
  if (status.Ok() && keptRows_) {
    DataManager::State& s = DataManager::S();
    s.storedRows.resize(*keptRows_);
    s.storedRows.insert(s.storedRows.end(), newRows_.begin(), newRows_.end());
    s.storedRowsKnown = true;
    // The chat's own rows, written: from now on its unchanged beginning is the file's.
    s.settledRows = nullptr;
    const std::vector<data::SavedChatData>* shown = s.displayedRows ? s.displayedRows() : nullptr;
    if (rows_ != nullptr && rows_ == shown && s.displayedRowChanges.landed) {
      s.displayedRowChanges.landed();
      s.settledRows = shown;
    }
  }
  keptRows_.reset();
  rows_ = nullptr;
  newRows_.clear();
  return status;
}

}  // namespace vask::util
