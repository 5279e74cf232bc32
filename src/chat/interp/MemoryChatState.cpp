/*
 * Keeps the chat script's progress in plain containers: characters sit in a vector addressed by
 * index, and flags sit in sets where presence means true. The character methods look their index
 * up through Entry, whose null result stands for an index outside the table; the writers then log
 * and change nothing. Saving an outcome only counts it and, when asked, empties the event flags.
 */
#include "chat/interp/MemoryChatState.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::chat {

MemoryChatState::MemoryChatState(int characterCount) : characters_(static_cast<size_t>(std::max(characterCount, 0))) {}

void MemoryChatState::Reset() {
  // The count is read first because the assignment replaces the vector as well; the table's size
  // is all that carries over.
  const size_t count = characters_.size();
  *this = MemoryChatState(static_cast<int>(count));
}

void MemoryChatState::SetId(int id) {
  id_ = id;
  // Going back leaves the furthest id alone: after 300 and then 200, id_ is 200 and furthestId_ is
  // still 300.
  furthestId_ = std::max(furthestId_, id);
}

MemoryChatState::Character* MemoryChatState::Entry(int index) {
  if (index < 0 || static_cast<size_t>(index) >= characters_.size()) return nullptr;
  return &characters_[static_cast<size_t>(index)];
}

const MemoryChatState::Character* MemoryChatState::Entry(int index) const {
  return const_cast<MemoryChatState*>(this)->Entry(index);
}

int MemoryChatState::GetCharacterStat(int index) const {
  // A negative index reads as 0 without a log line, while one past the end is logged and then
  // reads as 0.
  if (index < 0) return 0;
  if (const Character* entry = Entry(index)) return entry->stat;
  engine::LogError(engine::Format("GetCharacterStat Character Table index wrong !! :{0}", index));
  return 0;
}

void MemoryChatState::SetCharacterStat(int index, int value) {
  if (Character* entry = Entry(index))
    entry->stat = value;
  else
    engine::LogError(engine::Format("_characterData[{0}] is null", index));
}

void MemoryChatState::AdjustCharacterStat(int index, int delta) {
  Character* entry = Entry(index);
  if (!entry) {
    engine::LogError(engine::Format("_characterData[{0}] is null", index));
    return;
  }
  // Summed in a wider type so that a large delta cannot overflow before the clamp: a stat of 95
  // plus 10 makes 105 and is stored as 100.
  const long long sum = static_cast<long long>(entry->stat) + delta;
  entry->stat = static_cast<int>(std::clamp<long long>(sum, StatMinimum, StatMaximum));
}

bool MemoryChatState::GetCharacterActivate(int index) const {
  const Character* entry = Entry(index);
  return entry && entry->isUnlocked && !entry->relocked;
}

void MemoryChatState::SetCharacterUnLock(int index) {
  Character* entry = Entry(index);
  if (!entry) {
    engine::LogError(engine::Format("_characterData[{0}] is null", index));
    return;
  }
  entry->relocked = false;
  entry->isUnlocked = true;
}

void MemoryChatState::SetCharacterLock(int index) {
  Character* entry = Entry(index);
  if (!entry) {
    engine::LogError(engine::Format("_characterData[{0}] is null", index));
    return;
  }
  // The lock is a second flag laid over the unlock. isUnlocked stays true, so ResetCharactersStat,
  // which clears only relocked, makes the character active again.
  if (entry->isUnlocked)
    entry->relocked = true;
  else
    engine::LogWarning(engine::Format("Character:{0} is Locked!!!", index));
}

void MemoryChatState::SetCharacterInfoAddList(int id) {
  if (std::find(characterInfo_.begin(), characterInfo_.end(), id) == characterInfo_.end())
    characterInfo_.push_back(id);
}

void MemoryChatState::ResetCharactersStat() {
  for (Character& entry : characters_) {
    entry.stat = DefaultStat;
    entry.relocked = false;
  }
}

void MemoryChatState::SaveOutcome(bool resetEvents) {
  if (resetEvents) events_.clear();
  ++outcomesSaved_;
}

}  // namespace vask::chat
