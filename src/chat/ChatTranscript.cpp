/*
 * Decides which entries a script row adds to the saved transcript and measures its last block.
 * AppendRow asks NameCellRequired first, which compares the new row with the last entry's row, so
 * the question must come before the row itself is added. Heights are read from the entries as they
 * stand.
 */
#include "chat/ChatTranscript.h"

#include "chat/interp/ChatInterpreter.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::chat {

namespace {

// The log line names the name-cell rule, so keep this helper to that use.
const ChatData* RowOrLog(int id) {
  const ChatData* row = ChatInterpreter::Row(id);
  if (!row) engine::LogError(engine::Format("CheckNameCellIsRequired: id:{0} has no row", id));
  return row;
}

bool SaidBySpeaker(NodeType kind) {
  switch (kind) {
    case NodeType::NormalDialog:
    case NodeType::Monolog:
    case NodeType::Image:
    case NodeType::Artifact:
    case NodeType::Stat:
    case NodeType::Image_ForcePopup:
    case NodeType::NormalDialog_Focused: return true;
    default: return false;
  }
}

}  // namespace

// The cheap tests on the new row come first; the previous row is looked up only when the answer
// depends on it.
bool ChatTranscript::NameCellRequired(int id) const {
  const ChatData* row = RowOrLog(id);
  if (!row) return false;
  if (row->thumbnail == 0 || row->nameCode == 0 || row->position == 0) return false;
  if (!SaidBySpeaker(KindOf(*row))) return false;
  if (entries_.empty()) return true;
  const ChatData* previous = RowOrLog(entries_.back().id);
  if (!previous) return false;
  // Two messages in a row by one speaker share a name cell, but a monologue or choice between them
  // breaks the run.
  return row->nameCode != previous->nameCode || row->thumbnail != previous->thumbnail ||
         KindOf(*previous) == NodeType::Monolog || IsChoice(*previous);
}

// Both entries carry the same row id and differ only in isNameCell, and the name cell must go in
// first because the list shows entries in order.
void ChatTranscript::AppendRow(int id) {
  if (NameCellRequired(id)) entries_.emplace_back(id, true);
  entries_.emplace_back(id, false);
}

float ChatTranscript::LastHeightWithNameCell() const {
  const size_t count = entries_.size();
  if (count == 0) return 0;
  float height = entries_.back().height;
  if (count >= 2 && entries_[count - 2].isNameCell) height += entries_[count - 2].height;
  return height;
}

}  // namespace vask::chat
