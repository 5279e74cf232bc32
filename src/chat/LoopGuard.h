#pragma once
// Whether the chat is going round rows for ever without waiting: a row that comes back with nothing in
// between that could change where it leads (no wait, no choice, no command that changes the state the
// conditions read, no random draw), or a great many rows in a row without a wait. Either would spin as fast
// as frames come, showing or logging the same rows again and again.
#include <cstddef>
#include <unordered_map>

#include "data/rows/ChatData.h"

namespace vask::chat {

class LoopGuard {
 public:
  // More rows than any story plays without a wait; only a loop gets there.
  static constexpr size_t kMaxRowsWithoutWait = 1000;

  // The player waited (a delay ran, a choice or an animation was reached): nothing before counts.
  void Waited();
  // Row `row` is about to be shown; true when play has come round to it without a wait.
  bool Loops(const ChatData& row);

 private:
  std::unordered_map<int, size_t> seen_;  // row id -> changes counted when it was last shown
  size_t changes_ = 0;                     // rows since the wait that could change where play goes
  size_t rows_ = 0;
};

}  // namespace vask::chat
