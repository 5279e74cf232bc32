/*
 * Turns stored script text into values and into what the player reads. Number and field parsing is
 * passed on to data::ScriptValues, so the chat follows the same rules as its other users. For a
 * message, the stat's character is found first, then the text is formatted with that stat, and
 * last the line markup is applied.
 */
#include "chat/ChatScript.h"

#include "config/Define.h"
#include "data/ScriptValues.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::chat {

// ChapterOf and FirstRowOf work from the script's own constant; the build stops if it drifts from
// the game's.
static_assert(kChapterDigits == global::Define::CHAPTER_DIGIT_VAR, "the script and the game count chapters alike");

std::optional<int> ChatScript::ParseInt(std::string_view text) { return data::ScriptValues::ParseInt(text); }

std::optional<std::pair<int, int>> ChatScript::ParsePair(std::string_view text) {
  return data::ScriptValues::ParsePair(text);
}

std::vector<std::string> ChatScript::SplitFields(std::string_view text) { return data::ScriptValues::SplitFields(text); }

// "ab", a stored line feed, then "c;d" becomes "abc", a line break and "d". Working byte by byte
// cannot split a UTF-8 character, because these are all ASCII.
std::string ChatScript::ApplyLineMarkup(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '\r' || c == '\n') continue;
    out.push_back(c == ';' ? '\n' : c);
  }
  return out;
}

// `parsed` is false only for an Insert whose value1 is no integer; a row without Insert reports
// true and character 0.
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

// A bad value1 is only logged, so the message still appears, with the stat of character 0.
std::string ChatScript::MessageTextOf(const ChatData& row) {
  bool parsed = true;
  const int character = StatCharacterOf(row, &parsed);
  if (!parsed) engine::LogWarning(engine::Format("CheckCondition vlaue wrong!!!/ID:{0}", row.num));
  const ChatLanguage text = Manager::StringTable().ChatLang(row.num);
  return MessageText(text.content, util::DataManager::GetCharacterStat(character));
}

// U+00A0 takes two bytes in UTF-8, so the result can outgrow the space reserved for it.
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

// Markup runs before the split, so "Yes;sir/No" gives two options, the first on two lines.
std::vector<std::string> ChatScript::SplitOptions(std::string_view text, bool nbsp) {
  return data::ScriptValues::SplitOptions(ApplyLineMarkup(nbsp ? NoBreakSpaces(text) : std::string(text)));
}

}  // namespace vask::chat
