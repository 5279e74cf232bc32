#pragma once
// `story dump`: one table file read through the game's own parser and registry, printed as TSV rows.
#include <ostream>
#include <string>

namespace story {

// Writes the rows to `out` and the loader's log lines to `log`; false when the file is not a table the game
// knows or cannot be read.
bool DumpTable(const std::string& path, std::ostream& out, std::ostream& log);

}  // namespace story
