/*
 * Turns script text into numbers, pairs and lists. Malformed numbers and pairs come back as
 * nullopt, while SplitFields and SplitOptions take any text and return at least one piece.
 * ParsePair builds on SplitPair and ParseInt, and ParseInt narrows the result of ParseWhole. No
 * state is kept between calls, but the views from SplitPair point into the caller's text and must
 * not outlive it.
 */
#include "data/ScriptValues.h"

#include <charconv>
#include <limits>

namespace vask::data {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

// The sign is taken off by hand because from_chars accepts no leading "+".
std::optional<long long> ScriptValues::ParseWhole(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  // Without this check from_chars would take a second sign itself, and "+-5" would read as -5.
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  long long magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // Too many digits for a long long end here as an error. The magnitude is read as a positive
  // number, so negating it cannot overflow; the lowest long long is therefore refused.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

std::optional<int> ScriptValues::ParseInt(std::string_view text) {
  const std::optional<long long> value = ParseWhole(text);
  if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(*value);
}

std::optional<float> ScriptValues::ParseDecimal(std::string_view text) {
  text = Trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // from_chars would take a second sign, "inf" and "nan": the number itself starts with a digit or a point.
  if (text.empty() || !(text.front() == '.' || (text.front() >= '0' && text.front() <= '9'))) return std::nullopt;
  float magnitude = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
  // from_chars stops at the first character that does not fit, so "1.5x" parses 1.5 but leaves end
  // before the "x" and is refused.
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return negative ? -magnitude : magnitude;
}

std::vector<std::string> ScriptValues::SplitFields(std::string_view text) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (;;) {
    const size_t comma = text.find(',', start);
    // The rest after the last comma is always a field, even when empty: "a,,b," gives "a", "", "b"
    // and "". Blanks around a field are kept.
    if (comma == std::string_view::npos) {
      fields.emplace_back(text.substr(start));
      return fields;
    }
    fields.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

std::vector<std::string> ScriptValues::SplitOptions(std::string_view text) {
  // "</i>" carries a "/" that is no reply separator: hide it during the split.
  static constexpr std::string_view kClose = "</i>", kHidden = "<-i>";
  std::string marked(text);
  // Both marks are four characters long, and the search resumes behind each replacement.
  // "<i>a</i>/b" becomes "<i>a<-i>/b", splits into "<i>a<-i>" and "b", and the first part gets its
  // "</i>" back below.
  for (size_t at = marked.find(kClose); at != std::string::npos; at = marked.find(kClose, at + kHidden.size()))
    marked.replace(at, kClose.size(), kHidden);
  std::vector<std::string> options;
  size_t start = 0;
  for (;;) {
    const size_t slash = marked.find('/', start);
    std::string part = marked.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    for (size_t at = part.find(kHidden); at != std::string::npos; at = part.find(kHidden, at + kClose.size()))
      part.replace(at, kHidden.size(), kClose);
    options.push_back(std::move(part));
    if (slash == std::string::npos) return options;
    start = slash + 1;
  }
}

std::optional<std::pair<std::string_view, std::string_view>> ScriptValues::SplitPair(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos) return std::nullopt;
  return std::make_pair(text.substr(0, comma), text.substr(comma + 1));
}

std::optional<std::pair<int, int>> ScriptValues::ParsePair(std::string_view text) {
  // Read in place: the chat player reads a pair for most stat commands it runs.
  const auto fields = SplitPair(text);
  if (!fields) return std::nullopt;
  // ParseInt trims each field, so "3, 15" gives 3 and 15, while "3," fails on its empty second
  // field.
  const auto a = ParseInt(fields->first);
  const auto b = ParseInt(fields->second);
  if (!a || !b) return std::nullopt;
  return std::make_pair(*a, *b);
}

}  // namespace vask::data
