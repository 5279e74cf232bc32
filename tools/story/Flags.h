#pragma once
// `story flags`: what the story's event flags and character stats may be on arrival at each row, over the
// graph of every chapter with each loop walked once, and the faults that follows from it: flags and stats
// set but never read or read but never set, conditions that no path can satisfy, and outcomes that only
// such conditions lead to.
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

struct StatRange {
  int lo = 0;
  int hi = 0;
  bool operator==(const StatRange&) const = default;
};

// On arrival at a row: the flags some path has set (`may`), those every path has set (`must`), and each
// character's stat as the interval of the values paths bring (a character not listed is at 0).
struct FlagState {
  bool reached = false;
  std::set<int> may, must;
  std::map<int, StatRange> stats;

  StatRange Stat(int character) const;
};

struct FlagsReport {
  std::map<int, FlagState> arrival;  // by row id; rows no path reaches are left out
  std::vector<Finding> findings;
};

// Entries: the first chapter's first row and any chapter's first row nothing leads to (a fresh state),
// the restart points of Checkpoint (its stats and flags) and of End rows (after an ending a fresh state;
// after a dream or a death the state the row left).
FlagsReport AnalyseFlags(const Story& story);

// The state on arrival at a row, as text ("flags that may be set: ...").
std::string DescribeState(const FlagState& state);

// Reads sources or a data folder, prints the findings (and the state at `at`, when given); 1 when a
// condition never holds or an outcome cannot be reached, else 0.
int FlagsCommand(const std::string& path, std::optional<int> at, std::ostream& out);

}  // namespace story
