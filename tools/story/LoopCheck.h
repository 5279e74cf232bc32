#pragma once
// Lint of loops that never wait: rows that lead back to themselves without a delay, a choice or an
// animation in between, so that play would go round them as fast as frames come, for ever.
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// Adds its findings to `findings`: an error for a loop with no way out, a warning for one that only its
// conditions or a random draw can leave.
void LintLoops(const Story& story, std::vector<Finding>& findings);

}  // namespace story
