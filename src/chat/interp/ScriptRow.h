#pragma once
// How a chat-script row reads: its kind, its four command slots, and the chapter its id belongs to. The
// rules that the chat player, the interpreter and the tools share; no engine beyond the tables.
#include <string>
#include <string_view>

#include "data/rows/ChatData.h"
#include "data/rows/TagManager.h"

namespace vask::chat {

using NodeType = TagManager::Table::Tag::NodeType;
using Command = TagManager::Table::Tag::Command;
using Parameter = TagManager::Table::Tag::Parameter;

// CHAPTER_DIGIT_VAR of the game's constants (the chat layer checks that the two agree).
inline constexpr int kChapterDigits = 10000000;

// Integer division by the chapter digits: 19999999 is chapter 1, 20000000 chapter 2.
constexpr int ChapterOf(int chatId) { return chatId / kChapterDigits; }
// The first row of a chapter: N × the chapter digits + 100.
constexpr int FirstRowOf(int chapter) { return chapter * kChapterDigits + 100; }

inline NodeType KindOf(const ChatData& row) { return static_cast<NodeType>(row.type); }
// Blank to Random; a row of another kind shows nothing and ends the flow.
bool IsKnownKind(NodeType kind);
// Select, Select1, Select3, Select4.
bool IsChoice(NodeType kind);
inline bool IsChoice(const ChatData& row) { return IsChoice(KindOf(row)); }
// How many replies a choice kind offers (0 for other kinds).
int OptionCount(NodeType kind);

// The command, operand and value of slot 1..4 (None and empty for any other slot).
Command CommandOf(const ChatData& row, int slot);
Parameter ParameterOf(const ChatData& row, int slot);
std::string_view ValueOf(const ChatData& row, int slot);

// The enumerator's name, or its number for a value outside the vocabulary.
std::string CommandName(Command kind);

}  // namespace vask::chat
