/*
 * Turns script text into a list of typed steps, one per line, and stops at the first line it
 * cannot understand. Each line is split into words, the first word picks the step's kind, and the
 * rest is either converted to numbers or kept as a target string. Loading from a file only adds a
 * size-limited read in front of the same parser, with the file's path as the source named in
 * messages.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/base/Format.h"
#include "engine/base/LimitedRead.h"

namespace app {

namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

// The whole word must be a finite number: "5px" fails because parsing stops early, and "inf" or
// "nan", which from_chars accepts, fail the last test. `out` may be written even when the answer
// is false, so callers must look at the result first.
bool ToFloat(const std::string& s, float& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size() && std::isfinite(out);
}

bool ToInt(const std::string& s, int& out) {
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && ptr == s.data() + s.size();
}

// The rest of the line after the first word (file names and object paths may hold spaces).
std::string Rest(std::string_view line, const std::string& first) {
  // Only blanks can stand before the first word, so the first match of `first` is that word
  // itself. Inner spaces survive: "tap  Panel/Ok Button " gives "Panel/Ok Button".
  size_t at = line.find(first) + first.size();
  std::string_view rest = line.substr(at);
  while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t')) rest.remove_prefix(1);
  while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
  return std::string(rest);
}

}  // namespace

std::optional<Script> ParseScript(std::string_view text, std::string_view source, std::string& error) {
  Script script;
  int lineNo = 0;
  size_t pos = 0;
  // The `<=` lets a last line without a newline, or an empty text, go through the same path. For
  // "key A\n" (6 characters) the first pass ends at 5 and sets `pos` to 6; the second sees an
  // empty line and leaves the loop.
  while (pos <= text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    auto words = Words(line);
    // Words never yields an empty word, so reading its first character is valid. A "#" later in a
    // line starts no comment and counts as part of the step.
    if (words.empty() || words[0][0] == '#') {
      if (end == text.size()) break;
      continue;
    }
    auto fail = [&](std::string_view what) {
      error = engine::Format("{0}:{1}: {2} ({3})", std::string(source), lineNo, std::string(what), std::string(line));
      return std::nullopt;
    };
    ScriptStep step;
    step.line = lineNo;
    step.text = std::string(line);
    const std::string& verb = words[0];
    if (verb == "tap") {
      // Exactly two numbers mean a point; anything else is taken as an object. "tap 540" therefore
      // looks for an object named "540", and "tap Panel 2" for "Panel 2". A failed number test may
      // leave `x` set, so `kind` decides which fields count.
      if (words.size() == 3 && ToFloat(words[1], step.x) && ToFloat(words[2], step.y)) {
        step.kind = ScriptStep::Kind::TapPoint;
      } else if (words.size() >= 2) {
        step.kind = ScriptStep::Kind::TapObject;
        step.target = Rest(line, verb);
      } else {
        return fail("tap needs a canvas point \"X Y\" or an object path or name");
      }
    } else if (verb == "scroll") {
      if (words.size() != 4 || !ToFloat(words[1], step.x) || !ToFloat(words[2], step.y) || !ToFloat(words[3], step.notches))
        return fail("scroll needs a canvas point \"X Y\" and the wheel notches");
      step.kind = ScriptStep::Kind::Scroll;
    } else if (verb == "key") {
      if (words.size() != 2) return fail("key needs one key name");
      step.kind = ScriptStep::Kind::Key;
      step.target = words[1];
    } else if (verb == "wait") {
      if (words.size() != 2 || !ToFloat(words[1], step.seconds) || step.seconds < 0)
        return fail("wait needs seconds (a number >= 0)");
      step.kind = ScriptStep::Kind::Wait;
    } else if (verb == "frames") {
      if (words.size() != 2 || !ToInt(words[1], step.frames) || step.frames < 0)
        return fail("frames needs a whole number >= 0");
      step.kind = ScriptStep::Kind::Frames;
    } else if (verb == "waitactive") {
      // The limit is the last word because the object path before it may hold spaces.
      if (words.size() < 3 || !ToFloat(words.back(), step.seconds) || step.seconds < 0)
        return fail("waitactive needs an object path and a limit in seconds");
      step.kind = ScriptStep::Kind::WaitActive;
      std::string rest = Rest(line, verb);
      // Rest has trimmed the end, so the last word closes the string exactly: "Panel/Done 5.0" has
      // 14 characters, dropping 3 leaves "Panel/Done " and the loop below removes the blank.
      step.target = rest.substr(0, rest.size() - words.back().size());
      while (!step.target.empty() && (step.target.back() == ' ' || step.target.back() == '\t')) step.target.pop_back();
    } else if (verb == "screenshot" || verb == "dump") {
      if (words.size() < 2) return fail(verb + " needs a file name");
      step.kind = verb == "dump" ? ScriptStep::Kind::Dump : ScriptStep::Kind::Screenshot;
      step.target = Rest(line, verb);
    } else {
      return fail("unknown step \"" + verb + "\"");
    }
    script.steps.push_back(std::move(step));
    if (end == text.size()) break;
  }
  return script;
}

std::optional<Script> LoadScript(const std::string& path, std::string& error) {
  std::string why;
  // A failed read is reported without a line number, unlike a parse error.
  auto text = engine::ReadLimitedText(path, engine::kMaxTextFileBytes, why);
  if (!text) {
    error = "cannot read the script: " + why;
    return std::nullopt;
  }
  return ParseScript(*text, path, error);
}

}  // namespace app
