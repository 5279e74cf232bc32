#pragma once
// Lint of the collection rows (achievements, history entries, character profiles and their lines): each
// must be reachable through an unlock somewhere in the chapter scripts, and what the collection screens
// show of it must exist.
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// Adds its findings to `findings`. A story without chapter scripts is a fragment: nothing can unlock
// anything there, so reachability is not checked.
void LintCollections(const Story& story, std::vector<Finding>& findings);

}  // namespace story
