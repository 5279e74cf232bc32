#pragma once
// The headless driver's script: one step per line ("tap 540 960", "tap Panel/OkButton", "key Escape",
// "wait 1.5", "frames 10", "waitactive Panel/Done 5.0", "screenshot out.png", "dump out.json", "scroll 540 960 -5": wheel notches at a point, negative
// scrolls the content up); "#" starts a comment line.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct ScriptStep {
  enum class Kind { TapPoint, TapObject, Key, Wait, Frames, WaitActive, Screenshot, Dump, Scroll };
  Kind kind = Kind::Frames;
  int line = 0;
  std::string text;  // the line as written, for messages
  std::string target;  // object path or name, key name, or output file
  float x = 0, y = 0;
  float seconds = 0;
  int frames = 0;
  float notches = 0;  // scroll
};

struct Script {
  std::vector<ScriptStep> steps;
};

// Parses a whole script; on the first bad line returns nothing and sets `error` to
// "<source>:<line>: <what> (<line text>)".
std::optional<Script> ParseScript(std::string_view text, std::string_view source, std::string& error);
std::optional<Script> LoadScript(const std::string& path, std::string& error);

}  // namespace app
