#include "chat/ChatScript.h"

#include "config/Define.h"
#include "data/ScriptValues.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::chat {

int ChatScript::ChapterOf(int chatId) { return chatId / global::Define::CHAPTER_DIGIT_VAR; }

int ChatScript::FirstRowOf(int chapter) { return chapter * global::Define::CHAPTER_DIGIT_VAR + 100; }

bool ChatScript::IsChoice(NodeType kind) {
  return kind == NodeType::Select || kind == NodeType::Select1 || kind == NodeType::Select3 ||
         kind == NodeType::Select4;
}

int ChatScript::OptionCount(NodeType kind) {
  switch (kind) {
    case NodeType::Select1: return 1;
    case NodeType::Select: return 2;
    case NodeType::Select3: return 3;
    case NodeType::Select4: return 4;
    default: return 0;
  }
}

Command ChatScript::CommandOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return static_cast<Command>(row.command1);
    case 2: return static_cast<Command>(row.command2);
    case 3: return static_cast<Command>(row.command3);
    case 4: return static_cast<Command>(row.command4);
    default: return Command::None;
  }
}

Parameter ChatScript::ParameterOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return static_cast<Parameter>(row.param1);
    case 2: return static_cast<Parameter>(row.param2);
    case 3: return static_cast<Parameter>(row.param3);
    case 4: return static_cast<Parameter>(row.param4);
    default: return Parameter::None;
  }
}

std::string ChatScript::ValueOf(const ChatData& row, int slot) {
  switch (slot) {
    case 1: return row.value1;
    case 2: return row.value2;
    case 3: return row.value3;
    case 4: return row.value4;
    default: return {};
  }
}

std::optional<int> ChatScript::ParseInt(std::string_view text) { return data::ScriptValues::ParseInt(text); }

std::optional<std::pair<int, int>> ChatScript::ParsePair(std::string_view text) {
  return data::ScriptValues::ParsePair(text);
}

std::vector<std::string> ChatScript::SplitFields(std::string_view text) { return data::ScriptValues::SplitFields(text); }

std::string ChatScript::ApplyLineMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    out.push_back(c == ';' ? '\n' : c);
  }
  return out;
}

int ChatScript::StatCharacterOf(const ChatData& row, bool* parsed) {
  if (parsed) *parsed = true;
  if (static_cast<Command>(row.command1) != Command::Insert) return 0;
  const auto id = ParseInt(row.value1);
  if (!id) {
    if (parsed) *parsed = false;
    return 0;
  }
  return *id;
}

std::string ChatScript::MessageText(std::string_view text, int stat) {
  return ApplyLineMarkup(engine::Format(text, stat));
}

std::string ChatScript::MessageTextOf(const ChatData& row) {
  bool parsed = true;
  const int character = StatCharacterOf(row, &parsed);
  if (!parsed) engine::LogWarning(engine::Format("CheckCondition vlaue wrong!!!/ID:{0}", row.num));
  const ChatLanguage text = Manager::StringTable().ChatLang(row.num);
  return MessageText(text.content, util::DataManager::GetCharacterStat(character));
}

std::string ChatScript::NoBreakSpaces(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ' ')
      out += "\xC2\xA0";
    else
      out.push_back(c);
  }
  return out;
}

std::vector<std::string> ChatScript::SplitOptions(std::string_view text, bool nbsp) {
  return data::ScriptValues::SplitOptions(ApplyLineMarkup(nbsp ? NoBreakSpaces(text) : std::string(text)));
}

}  // namespace vask::chat
