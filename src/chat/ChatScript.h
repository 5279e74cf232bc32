#pragma once
// The chat script's shared rules: which chapter an id belongs to, how command values parse, and how a row's
// text becomes what the player reads (line markup, the stat argument, the option split).
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/interp/ScriptRow.h"
#include "data/rows/ChatData.h"

namespace vask::chat {

class ChatScript {
 public:
  // Integer division by CHAPTER_DIGIT_VAR: 19999999 is chapter 1, 20000000 chapter 2.
  static int ChapterOf(int chatId) { return chat::ChapterOf(chatId); }
  // N × CHAPTER_DIGIT_VAR + 100.
  static int FirstRowOf(int chapter) { return chat::FirstRowOf(chapter); }

  static NodeType KindOf(const ChatData& row) { return chat::KindOf(row); }
  // Select, Select1, Select3, Select4.
  static bool IsChoice(NodeType kind) { return chat::IsChoice(kind); }
  static bool IsChoice(const ChatData& row) { return chat::IsChoice(row); }
  // How many options a choice kind offers (0 for other kinds).
  static int OptionCount(NodeType kind) { return chat::OptionCount(kind); }

  // The command and operand of slot 1..4 (None for any other slot).
  static Command CommandOf(const ChatData& row, int slot) { return chat::CommandOf(row, slot); }
  static Parameter ParameterOf(const ChatData& row, int slot) { return chat::ParameterOf(row, slot); }
  static std::string ValueOf(const ChatData& row, int slot) { return std::string(chat::ValueOf(row, slot)); }

  // Decimal text with an optional sign and surrounding blanks; anything else, or a value outside int, is
  // nothing.
  static std::optional<int> ParseInt(std::string_view text);
  // Exactly two integers separated by one comma ("3,15"); more or fewer fields, or a field that does not
  // parse, is nothing.
  static std::optional<std::pair<int, int>> ParsePair(std::string_view text);
  // The value split at every comma (an empty value gives one empty field).
  static std::vector<std::string> SplitFields(std::string_view text);

  // Stored line breaks removed, then every ";" a line break.
  static std::string ApplyLineMarkup(std::string_view text);
  // The character whose stat a message shows: value1 when command1 is Insert (0 when it does not parse,
  // and `parsed` false), otherwise character 0.
  static int StatCharacterOf(const ChatData& row, bool* parsed = nullptr);
  // A message or monologue text as shown: formatted with the stat argument (stray braces stay as written),
  // then the line markup.
  static std::string MessageText(std::string_view text, int stat);
  // The row's message in the current language as shown, with the current stat of its character; a value1
  // of Insert that does not parse logs "CheckCondition vlaue wrong!!!/ID:{0}" and shows character 0.
  static std::string MessageTextOf(const ChatData& row);
  // The options of a choice text: with `nbsp` spaces become no-break spaces; the line markup; split at "/"
  // while a closing italic tag keeps its "/".
  static std::vector<std::string> SplitOptions(std::string_view text, bool nbsp);
  // Every space a no-break space (U+00A0), so lines break only at the box edge.
  static std::string NoBreakSpaces(std::string_view text);
};

}  // namespace vask::chat
