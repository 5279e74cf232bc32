#pragma once
// One durable step over the player's progress: the position, the displayed rows, event flags and any other
// key of the two main save files land together or not at all, so that a crash never leaves the state
// ahead of (or behind) its position. A step never rotates the backups (the save procedure does).
//
//   ProgressStep step;
//   step.ResetEvents().SetEvent(3).SetEvent(9);               // flags of a checkpoint
//   step.Collections().SaveBool("HistoryDisable_4_State", true);
//   DataManager::SetId(checkpointRow);
//   step.Position().EmptyTranscript();                        // the position as it is now in memory
//   if (!step.Commit().Ok()) ...                               // nothing of it is on disk; logged and told
//
// Writes to "AutoSavedGameData.bytes" alone are one SQLite transaction; a step that also touches
// "CollectableItemData.bytes" goes through SaveFile::Together (both files or neither).
#include <optional>
#include <vector>

#include "engine/store/SaveFile.h"
#include "state/SavedChatData.h"

namespace vask::util {

class ProgressStep {
 public:
  ProgressStep();

  // "ChatID", "TimeLineChatID", "RouteId", "CharactersData", "BackGroundImg" as they are in memory now (the
  // character list is ensured first, as the save procedure does).
  ProgressStep& Position();
  // "ChatDataList": only the entries that differ from what the file holds are written.
  ProgressStep& Transcript(const std::vector<data::SavedChatData>& rows);
  ProgressStep& EmptyTranscript();
  // "EventsData_{0}". ResetEvents deletes every flag on disk now; later SetEvent calls of the step stand.
  ProgressStep& SetEvent(int id);
  ProgressStep& UnsetEvent(int id);
  ProgressStep& ResetEvents();
  // Any other key of either file.
  engine::SaveFile::Batch& AutoSave();
  engine::SaveFile::Batch& Collections();

  // Lands the step; a failure is logged and the player is told once per failing session.
  engine::SaveStatus Commit();
  // Commit(), then the backup rotation of both main files (DataManager::Backup), as one save whose step and
  // new generations go to disk together; nothing rotates when the step fails.
  engine::SaveStatus CommitAndBackup();

 private:
  engine::SaveStatus Landed(engine::SaveStatus status);
  engine::SaveFile::Together step_;
  // The transcript written by this step: the stored entries kept, then these.
  std::optional<std::size_t> keptRows_;
  std::vector<data::SavedChatData> newRows_;
  const std::vector<data::SavedChatData>* rows_ = nullptr;  // the list they came from
};

}  // namespace vask::util
