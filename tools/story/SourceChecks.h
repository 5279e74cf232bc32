#pragma once
// Checks that need the source files themselves, not only the story read from them, and the set of
// checks a build must pass.
#include <string>
#include <vector>

#include "Lint.h"

namespace story {

// Rows with fewer cells than their file's header: a lost tab shifts every later cell into the wrong field.
std::vector<Finding> CheckCellCounts(const std::string& sourcesDir);

// Everything lint reports on sources: the cell counts, then Lint's own findings.
std::vector<Finding> LintSources(const std::string& sourcesDir, const Story& story, const Resources* resources);

size_t ErrorCount(const std::vector<Finding>& findings);

}  // namespace story
