/*
 * Detects play that circles without a wait by stamping each row id with the count of possible
 * changes made before it. Loops counts the row on every call, so it must run once per row shown;
 * Waited wipes the record.
 */
#include "chat/LoopGuard.h"

#include "chat/ChatScript.h"

namespace vask::chat {

namespace {

// A row whose commands may change what the conditions test, or that draws its successor.
bool MayChangeTheWay(const ChatData& row) {
  if (row.selectIndexRandom || ChatScript::KindOf(row) == NodeType::Random) return true;
  for (int slot = 1; slot <= 4; ++slot) {
    switch (ChatScript::CommandOf(row, slot)) {
      case Command::Set: case Command::Add: case Command::Sub: case Command::Unlock: case Command::Disable:
      case Command::Show:
        return true;
      default: break;
    }
  }
  return false;
}

}  // namespace

void LoopGuard::Waited() {
  seen_.clear();
  changes_ = 0;
  rows_ = 0;
}

bool LoopGuard::Loops(const ChatData& row) {
  if (++rows_ > kMaxRowsWithoutWait) return true;
  auto [it, first] = seen_.try_emplace(row.num, changes_);
  if (!first && it->second == changes_) return true;
  it->second = changes_;
  // Counted after the stamp, so a Set row that leads to itself passes: stamped 0, it comes back
  // with changes_ at 1.
  if (MayChangeTheWay(row)) ++changes_;
  return false;
}

}  // namespace vask::chat
