#pragma once
// `story coverage`: plays the story many times on the game's own chat interpreter (no screen), one seed per
// playthrough picking the replies at random, and reports per chapter which rows, choices, replies and
// outcomes the playthroughs reached and which they never reached, with the seeds that reach each outcome.
// A playthrough starts at the first row of the story's first chapter and ends at an ending (or plays on for
// more rounds); deaths and dreams play on from their restart rows, as in the game. Reply costs count as paid.
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "Story.h"

namespace story {

struct CoverageOptions {
  int seeds = 100;          // playthroughs: seeds firstSeed, firstSeed+1, ...
  uint32_t firstSeed = 1;
  // Endings a playthrough plays through: after each but the last it goes on from the ending's restart row
  // with what an ending keeps (routes, achievements, history, the clear count), as a player replaying.
  int rounds = 1;
  int maxReplies = 10000;   // a playthrough picking more replies than this is cut off
  int maxRows = 1 << 20;    // likewise for rows
};

// How one playthrough ended.
struct PlaythroughEnd {
  enum class Kind : uint8_t {
    Ending,   // an ending (Show End)
    Stopped,  // the flow stopped without one: a successor 0, a row kind outside the vocabulary
    Missing,  // play reached an id that names no row
    CutOff,   // more replies or rows than the limits allow (a loop the picks did not leave)
  };
  Kind kind = Kind::Ending;
  int row = 0;      // the row it ended at
  int endId = 0;    // the ending's End id
  int replies = 0;
  int rows = 0;
};

struct CoveredRow {
  int id = 0;
  Where where;
};

struct CoveredReply {
  int choice = 0;  // the choice row
  int reply = 0;   // 1-based, as --choices counts
  Where where;
};

struct CoveredOutcome {
  std::string kind;  // "ending", "dream", "death", "interlude"
  int endId = 0;     // the End row the command names (0 when its value is not a number)
  int row = 0;       // the row whose command shows it
  int slot = 0;
  Where where;
  std::vector<uint32_t> seeds;  // the seeds whose playthrough reaches it, ascending
};

struct ChapterCoverage {
  int chapter = 0;
  int rows = 0, rowsReached = 0;
  int choices = 0, choicesReached = 0;
  int replies = 0, repliesReached = 0;
  std::vector<CoveredRow> rowsNever;     // every row never reached (choices among them)
  std::vector<CoveredRow> choicesNever;
  std::vector<CoveredReply> repliesNever;
  std::vector<CoveredOutcome> outcomes;  // every outcome command of the chapter, reached or not
};

struct Coverage {
  int playthroughs = 0;
  uint32_t firstSeed = 1;
  int rounds = 1;
  int endings = 0, stopped = 0, missing = 0, cutOff = 0;
  // The places playthroughs stopped without an ending, with their seeds.
  struct Stop {
    PlaythroughEnd::Kind kind = PlaythroughEnd::Kind::Stopped;
    int row = 0;
    std::vector<uint32_t> seeds;
  };
  std::vector<Stop> stops;
  std::vector<ChapterCoverage> chapters;

  int OutcomesNeverReached() const;
};

// The story's rows, End rows and characters in the game's registries (Table), ready to play; marks what
// each playthrough reaches.
class CoveragePlayer {
 public:
  explicit CoveragePlayer(const Story& story, CoverageOptions options = {});
  ~CoveragePlayer();
  CoveragePlayer(const CoveragePlayer&) = delete;
  CoveragePlayer& operator=(const CoveragePlayer&) = delete;

  PlaythroughEnd Play(uint32_t seed);
  // What the playthroughs so far reached.
  Coverage Report() const;

  struct State;

 private:
  std::unique_ptr<State> s_;
};

Coverage RunCoverage(const Story& story, const CoverageOptions& options);

void PrintCoverage(const Coverage& coverage, std::ostream& out);      // Markdown
void PrintCoverageJson(const Coverage& coverage, std::ostream& out);  // one JSON object

// Reads sources or a data folder and prints its coverage; 1 when an outcome is never reached.
int CoverageCommand(const std::string& path, const CoverageOptions& options, bool json, std::ostream& out);

}  // namespace story
