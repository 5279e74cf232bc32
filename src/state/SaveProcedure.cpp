// DataManager: the save procedure, the load and the displayed rows.
#include "state/DataManagerState.h"

#include "engine/base/Log.h"
#include "state/ProgressStep.h"
#include "state/SaveFileCopies.h"

namespace vask::util {

using namespace dm_detail;

// ---- Save files ----

void DataManager::InitDefualtES3Setting() { S().settings = &engine::SaveSettings::Default(); }

// Falls back to the default settings, so it can be called before InitDefualtES3Setting.
const engine::SaveSettings& DataManager::SaveSettings() {
  const engine::SaveSettings* settings = S().settings;
  return settings != nullptr ? *settings : engine::SaveSettings::Default();
}


// Fills the in-memory position from the auto-save file. A value that is absent takes its default,
// and positionLoaded is set last, once every part is in place.
void DataManager::LoadGameDataFromAutoSavedGameData() {
  State& s = S();
  const engine::SaveSettings& settings = SaveSettings();
  s.timeLineChatID = SaveFile::LoadInt(SaveKeys::TIMELINE_CHAT_ID, kAuto, Define::DefaultChatDataID, settings).value;
  // The id has to be set before LoadChatData runs, because that method trims the rows against the
  // current id and chapter.
  SetId(SaveFile::LoadInt(SaveKeys::CHAT_ID, kAuto, Define::DefaultChatDataID, settings).value);
  if (s.id == 0) {
    std::vector<SavedChatData> rows;
    LoadChatData(rows);
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
      if (it->id != 0) {
        SetId(it->id);
        break;
      }
    }
  }
  s.route = SaveFile::LoadInt(SaveKeys::ROUTE_ID, kAuto, Define::DefaultRouteID, settings).value;

  // A failed read is logged unless the key is merely missing; in both cases an empty result ends
  // in the default characters, so the list is not left empty by the failure.
  s.characterData.clear();
  auto stored = SaveFile::LoadRecordList(SaveKeys::CHARACTERS_DATA, kAuto, {}, settings);
  if (!stored.Ok() && !stored.IsMissing()) engine::LogError(stored.status.message);
  for (const engine::SaveRecord& record : stored.value) s.characterData.push_back(CharacterData::FromRecord(record));
  if (s.characterData.empty()) s.characterData = DefaultCharacterList();

  if (s.id == 0) SetId(Define::DefaultChatDataID);
  // The save procedure writes the cached name back; it must be the stored one, not a stale one.
  BackGroundImg();
  s.positionLoaded = true;
}

// Gives the stored rows as they should be shown for the current position. Trailing rows with the
// current id are dropped: at id 5, rows 3, 4, 5, 5 become 3, 4. If one of the remaining rows
// belongs to another chapter, the whole list is emptied.
void DataManager::LoadChatData(std::vector<SavedChatData>& list) {
  list.clear();
  const engine::SaveSettings& settings = SaveSettings();
  if (!SaveFile::FileExists(kAuto, settings)) return;
  auto stored = SaveFile::LoadRecordList(SaveKeys::CHAT_DATA_LIST, kAuto, {}, settings);
  if (!stored.Ok() && !stored.IsMissing()) engine::LogError(stored.status.message);
  for (const engine::SaveRecord& record : stored.value) list.push_back(SavedChatData::FromRecord(record));
  // What the file holds, before the trimming below: the next save writes only what differs from it.
  State& s = S();
  // The copy is taken from the untrimmed list, since it must mirror the file. It counts as known
  // only when the read succeeded; otherwise a later save would compare against rows the file may
  // not hold.
  s.storedRows = list;
  s.storedRowsKnown = stored.Ok();
  s.settledRows = nullptr;
  const int id = Id();
  while (!list.empty() && list.back().id == id) list.pop_back();
  const int chapter = Chapter();
  for (const SavedChatData& row : list) {
    if (row.id / Define::CHAPTER_DIGIT_VAR != chapter) {
      list.clear();
      return;
    }
  }
}

// Does nothing while the rows on screen are behind the saved position, or they would refill the
// transcript that SaveOutcome emptied.
void DataManager::SaveChatData(const std::vector<SavedChatData>* list) {
  if (list == nullptr || S().displayedRowsBehind) return;
  ProgressStep step;
  step.Transcript(*list);
  step.Commit();
}

void DataManager::SaveChatDataWithEmptyData() {
  ProgressStep step;
  step.EmptyTranscript();
  step.Commit();
}

// Only adds the values to the batch; they reach the disk when the caller commits the step they
// belong to.
void DataManager::AddPositionTo(SaveFile::Batch& batch) {
  State& s = S();
  EnsureCharacterList();
  std::vector<engine::SaveRecord> characters;
  characters.reserve(s.characterData.size());
  for (const CharacterData& entry : s.characterData) characters.push_back(entry.ToRecord());
  batch.SaveInt(SaveKeys::CHAT_ID, s.id)
      .SaveInt(SaveKeys::TIMELINE_CHAT_ID, s.timeLineChatID)
      .SaveInt(SaveKeys::ROUTE_ID, s.route)
      .SaveRecordList(SaveKeys::CHARACTERS_DATA, characters)
      .SaveString(SaveKeys::BACKGROUND_IMG, s.currentBackImgFileName);
}

namespace {

// Null rows leave the stored transcript as it is; emptying it takes an explicit EmptyTranscript.
ProgressStep& ProgressOf(ProgressStep& step, const std::vector<SavedChatData>* displayedRows, bool rowsBehind) {
  step.Position();
  // Rows an outcome left on screen are not the restart row's: its emptied transcript stays.
  if (displayedRows != nullptr && !rowsBehind) step.Transcript(*displayedRows);
  return step;
}

}  // namespace

engine::SaveStatus DataManager::SaveProgress(const std::vector<SavedChatData>* displayedRows) {
  ProgressStep step;
  return ProgressOf(step, displayedRows, S().displayedRowsBehind).Commit();
}

// Position and emptied transcript go in one step, so the new position is never stored beside rows
// from before the jump.
engine::SaveStatus DataManager::SaveJump() {
  ProgressStep step;
  step.Position().EmptyTranscript();
  // The chat clears its rows right after a jump: from here on they are the new position's.
  S().displayedRowsBehind = false;
  return step.Commit();
}

// Saves the restart position after an outcome, while the old rows may still be on screen. The flag
// set here makes later saves skip those rows until SaveJump or SetDisplayedRowsProvider clears it.
engine::SaveStatus DataManager::SaveOutcome(bool resetEvents) {
  ProgressStep step;
  if (resetEvents) step.ResetEvents();
  step.Position().EmptyTranscript();
  S().displayedRowsBehind = true;
  return step.CommitAndBackup();
}

void DataManager::DoSave(const std::vector<SavedChatData>* displayedRows) {
  // The backups follow only a save that landed: a failed one must not push out a good generation.
  ProgressStep step;
  ProgressOf(step, displayedRows, S().displayedRowsBehind).CommitAndBackup();
}

// Every failure is logged, but the notice is given once until a save succeeds: fail, fail,
// success, fail gives three log lines and two notices.
void DataManager::NoteSaveResult(const engine::SaveStatus& status) {
  State& s = S();
  if (status.Ok()) {
    s.saveFailureTold = false;
    return;
  }
  engine::LogError("could not save: " + status.message);
  if (s.saveFailureTold) return;
  s.saveFailureTold = true;
  if (Heard().notice) Heard().notice("could not save: " + status.message);
}

// Replaces both main files in one step, after a copy of each existing one has been kept. Both
// copies are made before the replacement starts, so a refusal leaves the two files as they were.
engine::SaveStatus DataManager::ReplaceBothSaveFiles(const std::vector<std::uint8_t>& autoSaved,
                                                     const std::vector<std::uint8_t>& collectibles) {
  const engine::SaveSettings& settings = SaveSettings();
  for (std::string_view file : {kAuto, kCollect}) {
    // A file that does not exist needs no copy; an empty name for one that does means the copy
    // failed.
    if (SaveFile::FileExists(file, settings) && KeepCopyOfSaveFile(file, "replaced", KeptBrokenCopies, settings).empty()) {
      engine::SaveStatus refused{engine::SaveError::Io, std::string(file) + ": no copy could be kept, nothing replaced"};
      NoteSaveResult(refused);
      return refused;
    }
  }
  SaveFile::Together step(settings);
  step.Replace(kAuto, autoSaved).Replace(kCollect, collectibles);
  engine::SaveStatus status = step.Commit();
  // The remembered rows described the old file, so they are given up whatever the commit answered.
  S().storedRowsKnown = false;
  S().settledRows = nullptr;
  NoteSaveResult(status);
  return status;
}

// Passing null saves the position and rotates the backups without touching the stored transcript.
void DataManager::SaveGameDataToAutoSavedGameData() { DoSave(nullptr); }

// Without a provider this saves the position alone, just as a provider answering null does.
void DataManager::TryToSaveUserGameData() {
  const auto& provider = S().displayedRows;
  TryToSaveUserGameData(provider ? provider() : nullptr);
}

void DataManager::TryToSaveUserGameData(const std::vector<SavedChatData>* displayedRows) { DoSave(displayedRows); }

// A new provider brings its own list, so the state remembered for the previous one is dropped and
// its rows may be saved again.
void DataManager::SetDisplayedRowsProvider(std::function<const std::vector<SavedChatData>*()> provider,
                                           RowChanges changes) {
  S().displayedRows = std::move(provider);
  S().displayedRowChanges = std::move(changes);
  S().settledRows = nullptr;
  S().displayedRowsBehind = false;
}

}  // namespace vask::util
