#pragma once
// Lint of lengths: texts longer than the game shows (it cuts them) and names longer than it takes (it
// refuses them), by the game's own limits (engine/base/TextLimits.h).
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// Adds its findings to `findings`.
void LintLengths(const Story& story, std::vector<Finding>& findings);

}  // namespace story
