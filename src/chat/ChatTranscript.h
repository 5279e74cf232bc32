#pragma once
// The transcript: the entries the chat list shows, oldest first, saved with the game; and the rule that puts
// a name cell (portrait and name) above a speaker's message.
#include <cstddef>
#include <vector>

#include "data/rows/ChatData.h"
#include "state/SavedChatData.h"

namespace vask::chat {

class ChatTranscript {
 public:
  using Entry = data::SavedChatData;

  std::vector<Entry>& Entries() { return entries_; }
  const std::vector<Entry>& Entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Entry& operator[](size_t index) { return entries_[index]; }
  const Entry& operator[](size_t index) const { return entries_[index]; }
  Entry& back() { return entries_.back(); }
  const Entry& back() const { return entries_.back(); }
  void clear() { entries_.clear(); }
  void push_back(const Entry& entry) { entries_.push_back(entry); }
  void pop_back() { entries_.pop_back(); }

  // A message gets a name cell when its row names a portrait, a name and a side (not the centre), its kind
  // is one that a speaker says (NormalDialog, Monolog, Image, Artifact, Stat, Image_ForcePopup,
  // NormalDialog_Focused), and the transcript is empty or its last entry is by another name or portrait,
  // or is a monologue or a choice. A row that cannot be found is logged and gets none.
  bool NameCellRequired(int id) const;
  // The row's entries: its name cell when the rule asks for one, then the row.
  void AppendRow(int id);
  // The height of the last entry and of the name cell above it when it has one (0 when empty).
  float LastHeightWithNameCell() const;

 private:
  std::vector<Entry> entries_;
};

}  // namespace vask::chat
