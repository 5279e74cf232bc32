#pragma once
// The subcommands of `story`, callable from tests. Each returns the exit status; faults in sources throw
// SourceError, other faults std::runtime_error.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Lint.h"
#include "Resources.h"

namespace story {

struct BuildChecks {
  std::string resources;     // the Resources folder to check pictures, sounds and clips against ("": not checked)
  bool allowErrors = false;  // write the tables even when lint finds errors (they are still printed)
};
// Compiles SRC into OUT; OUT is replaced as a whole, or left as it was when anything fails. A story with
// lint errors (which the game cannot play as written) is refused with status 1 and nothing written.
int Build(const std::string& src, const std::string& out, bool quiet, const BuildChecks& checks = {});
// Writes the sources of a data folder into SRC, replacing it as a whole; a SRC holding anything but
// sources decompile wrote is refused.
int Decompile(const std::string& data, const std::string& src);
// Checks that need more than the story and its Resources' listing (the fonts), run after Lint's own.
using ExtraLint = std::function<std::vector<Finding>(const Story&, const Resources&)>;
// Lints sources or a data folder; 1 when there are errors.
int LintCommand(const std::string& path, const std::string& resourcesDir, bool warnings, bool quiet,
                const ExtraLint& extra = {});
// The Resources folder to lint against: the one given, or one beside the path (or its parent).
std::optional<Resources> FindResources(const std::string& given, const std::string& path);

}  // namespace story
