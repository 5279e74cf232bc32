#pragma once
// Chat-script rows built in a test: a kind, successors, a delay, and command slots.
#include <string>
#include <vector>

#include "chat/interp/ScriptRow.h"
#include "data/rows/ChatData.h"

namespace chat_test {

// A row of kind `kind` with successors `next`.
inline ChatData Row(int id, vask::chat::NodeType kind, std::vector<uint32_t> next = {}, float delay = 0.0f) {
  ChatData row;
  row.num = id;
  row.type = static_cast<int32_t>(kind);
  row.nextIndices.assign(next.data(), next.size());
  row.delay = delay;
  return row;
}

inline void SetSlot(ChatData& row, int slot, vask::chat::Command command, vask::chat::Parameter param,
                    std::string value) {
  int32_t* c[] = {&row.command1, &row.command2, &row.command3, &row.command4};
  int32_t* p[] = {&row.param1, &row.param2, &row.param3, &row.param4};
  RowText* v[] = {&row.value1, &row.value2, &row.value3, &row.value4};
  *c[slot - 1] = static_cast<int32_t>(command);
  *p[slot - 1] = static_cast<int32_t>(param);
  *v[slot - 1] = value;
}

}  // namespace chat_test
