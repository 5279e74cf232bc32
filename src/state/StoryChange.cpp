/*
 * Moves a saved game off a row the story has lost, staying within its chapter. The member function
 * reads the saved id and transcript, lets the first helper choose a row and the second trim the
 * transcript to it, then commits both together. The three functions all take the chapter as the
 * row id divided by CHAPTER_DIGIT_VAR in integer arithmetic, so a new id scheme has to reach each
 * of them.
 */
#include "state/StoryChange.h"

#include <algorithm>

#include "config/Define.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "state/DataManagerState.h"
#include "state/ProgressStep.h"

namespace vask::util {

using namespace dm_detail;

int ResumeRowAfterStoryChange(int savedId, const std::vector<SavedChatData>& transcript, const RowExists& rowExists) {
  if (rowExists(savedId)) return savedId;
  const int chapter = savedId / Define::CHAPTER_DIGIT_VAR;
  // Walks from the back so the newest match wins. Id 0 is skipped because FromRecord gives it to a
  // record without an id, and because 0 is the result for "nothing found".
  for (auto it = transcript.rbegin(); it != transcript.rend(); ++it)
    if (it->id != 0 && it->id / Define::CHAPTER_DIGIT_VAR == chapter && rowExists(it->id)) return it->id;
  const int first = chapter * Define::CHAPTER_DIGIT_VAR + 100;
  return chapter > 0 && rowExists(first) ? first : 0;
}

std::vector<SavedChatData> TranscriptForResume(int resumeId, const std::vector<SavedChatData>& transcript,
                                               const RowExists& rowExists) {
  // For entries A, B, C, B, D and a resume at B, the backward search stops at the second B and
  // base() points at D, so A, B, C, B are kept.
  auto last = std::find_if(transcript.rbegin(), transcript.rend(),
                           [&](const SavedChatData& entry) { return entry.id == resumeId; });
  // Without an entry of the row, the whole transcript stays (the row is new to it).
  const auto end = last == transcript.rend() ? transcript.end() : last.base();
  std::vector<SavedChatData> kept;
  const int chapter = resumeId / Define::CHAPTER_DIGIT_VAR;
  for (auto it = transcript.begin(); it != end; ++it) {
    // As the loader does: a transcript that strays into another chapter is not shown at all.
    if (it->id / Define::CHAPTER_DIGIT_VAR != chapter) return {};
    // Tested after the chapter, so a stray entry empties the result even when its own row is gone.
    if (rowExists(it->id)) kept.push_back(*it);
  }
  return kept;
}

}  // namespace vask::util

// ---- Applied to the saved game ----

namespace vask::util {

DataManager::StoryChangeResume DataManager::ResumeAfterStoryChange(const std::function<bool(int id)>& rowExists) {
  const int saved = Id();
  std::vector<SavedChatData> transcript;
  if (SaveFile::FileExists(kAuto, SaveSettings())) {
    auto stored = SaveFile::LoadRecordList(SaveKeys::CHAT_DATA_LIST, kAuto, {}, SaveSettings());
    for (const engine::SaveRecord& record : stored.value) transcript.push_back(SavedChatData::FromRecord(record));
  }
  const int at = ResumeRowAfterStoryChange(saved, transcript, rowExists);
  // An id of 0 for which nothing was found also ends here, since both sides are 0.
  if (at == saved) return StoryChangeResume::Unchanged;
  const int chapter = saved / Define::CHAPTER_DIGIT_VAR;
  // Returns before the setters below, so the id and the mark keep their values.
  if (at == 0) {
    const int first = chapter * Define::CHAPTER_DIGIT_VAR + 100;
    if (saved == first)
      engine::LogError(engine::Format("ChatData ID: {0}, the first row of chapter {1}, is not in the story: there is "
                                      "nothing to play", saved, chapter));
    else
      engine::LogError(engine::Format("ChatData ID: {0} is not in the story, nor any row of its transcript, nor the "
                                      "first row {1} of chapter {2}: there is nothing to play", saved, first, chapter));
    return StoryChangeResume::NothingToPlay;
  }
  // The high-water mark stays: it records how far the player got, not where the story now is.
  const int furthest = TimeLineChatID();
  SetId(at);
  SetTimeLineChatID(std::max(furthest, at));
  ProgressStep step;
  // The ids are set first because Position() is handed no row.
  step.Position().Transcript(TranscriptForResume(at, transcript, rowExists));
  step.Commit();
  engine::LogWarning(engine::Format("ChatData ID: {0} is no longer in the story; play goes on at {1}", saved, at));
  if (Heard().notice) Heard().notice("The story was updated: play goes on from an earlier message.");
  return StoryChangeResume::Resumed;
}

}  // namespace vask::util
