#pragma once
// Where play goes on when the installed story no longer has the saved row (a writer removed or renumbered
// it) while its chapter is still there: the save is not broken and no new game starts.
//
//   int at = ResumeRowAfterStoryChange(saved, transcript, [&](int id) { return story.Has(id); });
//   if (at == 0) ...                                   // the chapter has none of those rows: nothing to resume
//   auto rows = TranscriptForResume(at, transcript, exists);
//
// Both are pure (they read and write nothing), so a live reload of the story can call them with the rows it
// has just read. DataManager::ResumeAfterStoryChange applies them to the saved game at a chapter load.
#include <functional>
#include <vector>

#include "state/SavedChatData.h"

namespace vask::util {

using RowExists = std::function<bool(int id)>;

// The saved row when the story still has it; else the newest entry of the transcript in the saved row's
// chapter whose row the story still has; else that chapter's first row; 0 when the story has none of them.
int ResumeRowAfterStoryChange(int savedId, const std::vector<data::SavedChatData>& transcript,
                              const RowExists& rowExists);

// The transcript to show with play resumed at `resumeId`: entries whose rows are gone are dropped (nothing
// could show them), and so is everything after the last entry of `resumeId` (that row is shown again, so its
// entries stay at the end, where loading the transcript drops them as it does for every saved row). Empty
// when an entry lies in another chapter, as the loader would have it.
std::vector<data::SavedChatData> TranscriptForResume(int resumeId, const std::vector<data::SavedChatData>& transcript,
                                                     const RowExists& rowExists);

}  // namespace vask::util
