/*
 * Turns the numeric columns of a chat row into kinds, commands and operands, and answers simple
 * questions about them. The slot readers convert whatever number the row holds, so a value outside
 * the enumeration reaches the caller unchanged; CommandName copes with that by printing the
 * number.
 */
#include "chat/interp/ScriptRow.h"

#include <iterator>

namespace vask::chat {

bool IsKnownKind(NodeType kind) {
  const int value = static_cast<int>(kind);
  // The test is a range with both ends included, so it depends on the numbering of the kinds and
  // not on a list of them.
  return value >= static_cast<int>(NodeType::Blank) && value <= static_cast<int>(NodeType::Random);
}

bool IsChoice(NodeType kind) {
  return kind == NodeType::Select || kind == NodeType::Select1 || kind == NodeType::Select3 ||
         kind == NodeType::Select4;
}

int OptionCount(NodeType kind) {
  // Select, the kind without a digit, is the one with two replies. The kind alone decides; the
  // row's contents are not looked at.
  switch (kind) {
    case NodeType::Select1: return 1;
    case NodeType::Select: return 2;
    case NodeType::Select3: return 3;
    case NodeType::Select4: return 4;
    default: return 0;
  }
}

Command CommandOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return static_cast<Command>(row.command1);
    case 2: return static_cast<Command>(row.command2);
    case 3: return static_cast<Command>(row.command3);
    case 4: return static_cast<Command>(row.command4);
    default: return Command::None;
  }
}

Parameter ParameterOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return static_cast<Parameter>(row.param1);
    case 2: return static_cast<Parameter>(row.param2);
    case 3: return static_cast<Parameter>(row.param3);
    case 4: return static_cast<Parameter>(row.param4);
    default: return Parameter::None;
  }
}

// The result is a view and not a copy, so the text behind it must outlive its use.
std::string_view ValueOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return row.value1;
    case 2: return row.value2;
    case 3: return row.value3;
    case 4: return row.value4;
    default: return {};
  }
}

std::string CommandName(Command kind) {
  // The command's number is the index, so the order must follow the enumeration: 4 gives "Set",
  // and 19, one past the last name, gives "19".
  static constexpr const char* kNames[] = {
      "None", "Contains", "Unlock", "Show", "Set", "Play", "Stop", "Add", "Sub", "Is", "Bigger",
      "BiggerOrEqual", "Less", "LessOrEqual", "Transite", "SnapToTop", "Insert", "Disable", "Param",
  };
  const int value = static_cast<int>(kind);
  if (value >= 0 && value < static_cast<int>(std::size(kNames))) return kNames[value];
  return std::to_string(value);
}

}  // namespace vask::chat
