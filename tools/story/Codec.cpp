/*
 * Turns the text of one table cell into a typed value, and floats back into text. The parsers
 * share one convention: no result means success, while a returned string says what was expected
 * and, for most, quotes the cell. Blank cells are valid for numbers, booleans and lists and give
 * 0, false or an empty list. NamesFor picks the name table that ParseInt32 then uses for fields
 * written as words; whole numbers without names go through one range-checked helper.
 */
#include "Codec.h"

#include <cmath>
#include <limits>

#include "Tsv.h"
#include "data/ScriptValues.h"

namespace story {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// A whole number of the cell's width, by the script's rule for whole numbers (data/ScriptValues).
template <class T>
bool ParseDecimal(std::string_view s, T& out) {
  // Parses into a wider type first, so that a value outside T is refused instead of wrapping: for
  // uint32_t both -1 and 4294967296 fail, and out keeps its old value.
  const std::optional<long long> value = vask::data::ScriptValues::ParseWhole(s);
  if (!value || *value < static_cast<long long>(std::numeric_limits<T>::min()) ||
      *value > static_cast<long long>(std::numeric_limits<T>::max()))
    return false;
  out = static_cast<T>(*value);
  return true;
}

std::string Found(std::string_view cell) { return " (found '" + std::string(cell) + "')"; }

// Cuts the cell at its commas and parses piece by piece: "5,7" gives 5, then 7, where no further
// comma ends the loop. On failure out keeps the pieces read so far, so callers must not use it
// after an error.
template <class T>
std::optional<std::string> ParseArray(std::string_view cell, std::vector<T>& out, const char* what) {
  out.clear();
  if (Trim(cell).empty()) return std::nullopt;
  size_t start = 0;
  while (true) {
    size_t comma = cell.find(',', start);
    std::string_view piece = cell.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    T v{};
    if (!ParseDecimal(piece, v)) return std::string("expected a comma-separated list of ") + what + Found(cell);
    out.push_back(v);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return std::nullopt;
}

}  // namespace

std::optional<NameSet> NamesFor(std::string_view table, std::string_view field) {
  if (table == "ChatData") {
    if (field == "position") return NameSet::Position;
    if (field == "type") return NameSet::NodeType;
    // The length check allows one character after the prefix: command1 matches, command10 does
    // not.
    if (field.size() == 8 && field.substr(0, 7) == "command") return NameSet::Command;
    if (field.size() == 6 && field.substr(0, 5) == "param") return NameSet::Parameter;
  }
  if (table == "Timeline" && field == "type") return NameSet::TimelineType;
  return std::nullopt;
}

std::optional<std::string> ParseInt32(std::string_view cell, std::optional<NameSet> names, int32_t& out) {
  std::string_view s = Trim(cell);
  if (s.empty()) {
    out = 0;
    return std::nullopt;
  }
  if (names) {
    // With a name table the decision is left to ParseName alone; there is no second try as a plain
    // integer.
    if (auto v = ParseName(*names, s)) {
      out = *v;
      return std::nullopt;
    }
    return "expected one of " + NamesList(*names) + " or a number" + Found(cell);
  }
  if (!ParseDecimal(s, out)) return "expected an integer" + Found(cell);
  return std::nullopt;
}

std::optional<std::string> ParseUInt32(std::string_view cell, uint32_t& out) {
  if (Trim(cell).empty()) {
    out = 0;
    return std::nullopt;
  }
  if (!ParseDecimal(cell, out)) return "expected an integer from 0 to 4294967295" + Found(cell);
  return std::nullopt;
}

std::optional<std::string> ParseBool(std::string_view cell, bool& out) {
  std::string_view s = Trim(cell);
  if (s.empty() || s == "false" || s == "FALSE" || s == "False" || s == "0") {
    out = false;
  } else if (s == "true" || s == "TRUE" || s == "True" || s == "1") {
    out = true;
  } else {
    return "expected true or false" + Found(cell);
  }
  return std::nullopt;
}

std::optional<std::string> ParseFloat(std::string_view cell, float& out) {
  std::string_view s = Trim(cell);
  if (s.empty()) {
    out = 0.0f;
    return std::nullopt;
  }
  const std::optional<float> value = vask::data::ScriptValues::ParseDecimal(s);
  if (!value) return "expected a decimal number such as 1.5" + Found(cell);
  out = *value;
  return std::nullopt;
}

std::optional<std::string> ParseString(std::string_view cell, std::string& out) {
  size_t bad = 0;
  auto text = Unescape(cell, &bad);
  if (!text) return "expected \\t, \\n, \\r or \\\\ after a backslash at character " + std::to_string(bad + 1) + " of the cell";
  out = std::move(*text);
  return std::nullopt;
}

std::optional<std::string> ParseInt32Array(std::string_view cell, std::vector<int32_t>& out) {
  return ParseArray(cell, out, "integers");
}

std::optional<std::string> ParseUInt32Array(std::string_view cell, std::vector<uint32_t>& out) {
  return ParseArray(cell, out, "integers from 0 to 4294967295");
}

// Without a precision argument, to_chars writes the shortest digits that read back to the same
// float, such as 1.5. It adds no terminator, so the string is built up to end.
std::string FormatFloat(float v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : std::string("0");
}

}  // namespace story
