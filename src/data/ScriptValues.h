#pragma once
// How the chat script's values read: whole numbers, pairs, comma lists and a choice's replies. One rule for the game and the
// story tool, which both read script rows through it.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vask::data {

class ScriptValues {
 public:
  // Decimal text with an optional sign and surrounding blanks; anything else, or a value outside int, is
  // nothing. "+-5", "5 5", "0x5" and "" are nothing.
  static std::optional<int> ParseInt(std::string_view text);
  // The same rule without the int range (a caller of another width checks its own).
  static std::optional<long long> ParseWhole(std::string_view text);
  // A decimal number such as 1.5, -0.25 or 3: one optional sign, digits with an optional fraction and
  // exponent, surrounding blanks; a second sign or anything else is nothing.
  static std::optional<float> ParseDecimal(std::string_view text);
  // Exactly two integers separated by one comma ("3,15"); more or fewer fields, or a field that does not
  // parse, is nothing.
  static std::optional<std::pair<int, int>> ParsePair(std::string_view text);
  // The two fields of a value with exactly one comma, as views into it (no copy); nothing otherwise.
  static std::optional<std::pair<std::string_view, std::string_view>> SplitPair(std::string_view text);
  // The value split at every comma (an empty value gives one empty field).
  static std::vector<std::string> SplitFields(std::string_view text);
  // A choice row's text split into its replies at every "/", except the one inside a closing "</i>".
  static std::vector<std::string> SplitOptions(std::string_view text);
};

}  // namespace vask::data
