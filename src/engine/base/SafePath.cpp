/*
 * Turns a name from data into a path below a root by rules on its text alone, without asking the
 * file system. JoinConfined logs each refusal.
 */
#include "engine/base/SafePath.h"

#include "engine/base/Log.h"
#include "engine/base/TextLimits.h"

namespace engine {

bool IsConfinedName(std::string_view name) {
  if (name.empty() || name.size() > kMaxNameBytes) return false;
  if (name.find('\0') != std::string_view::npos || name.find('\\') != std::string_view::npos) return false;
  if (name.front() == '/') return false;
  if (name.size() >= 2 && name[1] == ':') return false;
  size_t start = 0;
  // Compares whole segments: "a/../b" is refused at its second one, while "a..b" passes.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    if (name.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

std::optional<std::string> JoinConfined(const std::string& root, std::string_view name, std::string_view what) {
  // Tested first so that the log shows at most 64 bytes of an overlong name.
  if (name.size() > kMaxNameBytes) {
    LogWarning(std::string(what) + ": refused name \"" + std::string(name.substr(0, Utf8CutPoint(name, 64))) +
               "...\" (" + std::to_string(name.size()) + " bytes, longer than " + std::to_string(kMaxNameBytes) + ")");
    return std::nullopt;
  }
  if (!IsConfinedName(name)) {
    std::string shown;
    // Makes a NUL visible in the log as a backslash and a zero.
    for (char c : name) shown += (c == '\0') ? std::string("\\0") : std::string(1, c);
    LogWarning(std::string(what) + ": refused name \"" + shown + "\"");
    return std::nullopt;
  }
  // An empty root leaves the name relative, with no leading slash.
  if (root.empty()) return std::string(name);
  return root + (root.back() == '/' ? "" : "/") + std::string(name);
}

}  // namespace engine
