/*
 * Expands numbered placeholders in a pattern with typed arguments. FormatArgs scans left to right,
 * copies literal text, splits each placeholder into index, width and specifier, has FormatOne
 * render the value and then pads it. A malformed item gives up the whole result: the pattern comes
 * back unchanged and ReportOnce logs it, so callers never get half-formatted text.
 */
#include "engine/base/Format.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <set>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Each bad pattern is reported once, so a row shown every frame does not flood the log.
void ReportOnce(std::string_view pattern, const char* why) {
  static std::mutex m;
  static std::set<std::string> seen;
  std::lock_guard lock(m);
  // Emptying the set bounds its memory; a pattern reported before that can then be logged once
  // more.
  if (seen.size() > 4096) seen.clear();
  if (!seen.insert(std::string(pattern)).second) return;
  LogWarning(std::string("format: ") + why + " in \"" + std::string(pattern) + "\"");
}

std::string GroupThousands(std::string digits) {
  // digits: optional '-', integer part, optional fraction
  size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
  size_t dot = digits.find('.');
  size_t end = dot == std::string::npos ? digits.size() : dot;
  // Works from the right, so an insertion does not shift the positions still to come: "1234567.50"
  // has end 7 and gets commas at 4 and then 1, giving "1,234,567.50". Comparing strictly with
  // start keeps a comma from following the minus sign, so "-123" stays as it is.
  for (long i = static_cast<long>(end) - 3; i > static_cast<long>(start); i -= 3) digits.insert(i, ",");
  return digits;
}

bool FormatOne(const FormatArg& arg, std::string_view specifier, std::string& out) {
  char kind = specifier.empty() ? '\0' : static_cast<char>(std::toupper(static_cast<unsigned char>(specifier[0])));
  int precision = -1;
  if (specifier.size() > 1) {
    auto r = std::from_chars(specifier.data() + 1, specifier.data() + specifier.size(), precision);
    // The whole rest of the specifier must be a number: "F1" passes, "F1x" is refused. A bare "F"
    // leaves precision at -1, which selects the default of two decimals below.
    if (r.ec != std::errc() || r.ptr != specifier.data() + specifier.size() || precision > 40) return false;
  }
  char buf[128];
  if (const auto* s = std::get_if<std::string>(&arg)) {
    // Text takes no specifier, so "{0:N0}" with a string argument fails and FormatArgs returns the
    // pattern.
    if (kind != '\0') return false;
    out += *s;
    return true;
  }
  const bool isInt = std::holds_alternative<int64_t>(arg);
  const double d = isInt ? static_cast<double>(std::get<int64_t>(arg)) : std::get<double>(arg);
  switch (kind) {
    case '\0':
      if (isInt) {
        out += std::to_string(std::get<int64_t>(arg));
      } else {
        // Up to 15 significant digits without trailing zeros: 0.1 prints as "0.1" and 2.0 as "2".
        std::snprintf(buf, sizeof buf, "%.15g", d);
        out += buf;
      }
      return true;
    case 'F':
      std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, d);
      out += buf;
      return true;
    case 'N':
      std::snprintf(buf, sizeof buf, "%.*f", precision < 0 ? 2 : precision, d);
      out += GroupThousands(buf);
      return true;
    case 'D': {
      if (!isInt) return false;
      int64_t v = std::get<int64_t>(arg);
      // Negating as unsigned keeps the lowest int64 value defined, where signed negation would
      // overflow. The sign is added after the zero padding, so -5 with "D3" gives "-005".
      std::string digits = std::to_string(v < 0 ? -static_cast<uint64_t>(v) : static_cast<uint64_t>(v));
      if (precision > 0 && digits.size() < static_cast<size_t>(precision)) digits.insert(0, precision - digits.size(), '0');
      if (v < 0) out += '-';
      out += digits;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  for (size_t i = 0; i < pattern.size(); ++i) {
    char c = pattern[i];
    if (c == '}') {
      if (i + 1 < pattern.size() && pattern[i + 1] == '}') {
        out += '}';
        ++i;
        continue;
      }
      ReportOnce(pattern, "stray '}'");
      return std::string(pattern);
    }
    if (c != '{') {
      out += c;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      ++i;
      continue;
    }
    // The first '}' ends the placeholder, so a specifier cannot contain one.
    size_t close = pattern.find('}', i + 1);
    if (close == std::string_view::npos) {
      ReportOnce(pattern, "unclosed '{'");
      return std::string(pattern);
    }
    std::string_view item = pattern.substr(i + 1, close - i - 1);
    std::string_view specifier;
    // The specifier comes off before the width is looked for, so a comma after the colon is not
    // taken for an alignment: "0,5:N0" splits into index 0, width 5 and specifier "N0".
    if (size_t colon = item.find(':'); colon != std::string_view::npos) {
      specifier = item.substr(colon + 1);
      item = item.substr(0, colon);
    }
    int width = 0;
    if (size_t comma = item.find(','); comma != std::string_view::npos) {
      std::string_view w = item.substr(comma + 1);
      item = item.substr(0, comma);
      // from_chars skips no spaces, so "{0, 5}" is refused as a bad alignment.
      auto r = std::from_chars(w.data(), w.data() + w.size(), width);
      if (r.ec != std::errc() || r.ptr != w.data() + w.size() || width > 1000 || width < -1000) {
        ReportOnce(pattern, "bad alignment");
        return std::string(pattern);
      }
    }
    int index = -1;
    auto r = std::from_chars(item.data(), item.data() + item.size(), index);
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size() || index < 0) {
      ReportOnce(pattern, "bad placeholder");
      return std::string(pattern);
    }
    if (static_cast<size_t>(index) >= args.size()) {
      ReportOnce(pattern, "missing argument");
      return std::string(pattern);
    }
    std::string piece;
    if (!FormatOne(args[index], specifier, piece)) {
      ReportOnce(pattern, "bad format specifier");
      return std::string(pattern);
    }
    // A positive width aligns right and a negative one left: 7 gives "  7" with "{0,3}" and "7  "
    // with "{0,-3}". Width counts bytes, and a longer piece is not cut.
    if (width > 0 && piece.size() < static_cast<size_t>(width)) piece.insert(0, width - piece.size(), ' ');
    if (width < 0 && piece.size() < static_cast<size_t>(-width)) piece.append(-width - piece.size(), ' ');
    out += piece;
    // The loop's own increment then steps past the closing brace.
    i = close;
  }
  return out;
}

}  // namespace engine
