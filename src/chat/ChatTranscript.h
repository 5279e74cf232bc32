#pragma once
// The transcript: the entries the chat list shows, oldest first, saved with the game; and the rule that puts
// a name cell (portrait and name) above a speaker's message.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "data/rows/ChatData.h"
#include "state/SavedChatData.h"

namespace vask::chat {

class ChatTranscript {
 public:
  using Entry = data::SavedChatData;

  // Every way to change an entry lowers the mark below which none has changed since Settled().
  std::vector<Entry>& Entries() {
    unchangedBefore_ = 0;
    return entries_;
  }
  const std::vector<Entry>& Entries() const { return entries_; }
  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }
  Entry& operator[](size_t index) {
    unchangedBefore_ = std::min(unchangedBefore_, index);
    return entries_[index];
  }
  const Entry& operator[](size_t index) const { return entries_[index]; }
  Entry& back() {
    unchangedBefore_ = std::min(unchangedBefore_, entries_.empty() ? 0 : entries_.size() - 1);
    return entries_.back();
  }
  const Entry& back() const { return entries_.back(); }
  void clear() {
    entries_.clear();
    unchangedBefore_ = 0;
  }
  void push_back(const Entry& entry) { entries_.push_back(entry); }
  void pop_back() {
    entries_.pop_back();
    unchangedBefore_ = std::min(unchangedBefore_, entries_.size());
  }

  // How many entries at the start have had no way to change since Settled() (a save compares only the rest).
  size_t UnchangedBefore() const { return std::min(unchangedBefore_, entries_.size()); }
  // The entries as they are now are the ones saved.
  void Settled() { unchangedBefore_ = entries_.size(); }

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
  size_t unchangedBefore_ = 0;
};

}  // namespace vask::chat
