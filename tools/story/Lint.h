#pragma once
// Checks a whole story: the script graph, choices, command values, texts, and the pictures, sounds and
// animation clips it names against a Resources folder.
#include <string>
#include <vector>

#include "Resources.h"
#include "Story.h"

namespace story {

struct Finding {
  enum class Level { Warning, Error };
  Level level = Level::Error;
  Where at;
  std::string message;

  std::string Text() const;  // "file:line: error: message"
};

// `resources` may be null: then sprites, audio ids, clips and fade presets are not checked.
std::vector<Finding> Lint(const Story& story, const Resources* resources);

// Splits a choice row's text into its options the way the choice cell does ("</i>" survives the split).
std::vector<std::string> SplitOptions(const std::string& text);
// The option count of a choice kind (Select 2, Select1 1, Select3 3, Select4 4), or 0 for other kinds.
int OptionCount(int nodeType);

}  // namespace story
