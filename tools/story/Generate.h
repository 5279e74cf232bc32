#pragma once
// `story generate`: a sample chapter of script rows (messages, choices, conditions, commands and an ending)
// drawn from a seed, written as a chapter source that builds, lints clean and plays. Speakers, event flags
// and the ending come from the story's own shared tables, so every id it names exists.
#include <cstdint>
#include <string>

#include "Story.h"

namespace story {

struct GenerateOptions {
  int chapter = kDeveloperChapter;
  int rows = 40;       // about this many rows (at least 8)
  uint32_t seed = 1;
  std::string out;     // the story's sources folder: chapters/chapter<N>.tsv is written there
  std::string story;   // where the shared tables are read (default: `out`)
};

// The chapter source text; throws std::runtime_error when the story lacks what the chapter needs.
std::string GenerateChapter(const Story& story, int chapter, int rows, uint32_t seed);

// Writes the chapter file (never over an existing one); the exit status.
int GenerateCommand(const GenerateOptions& options);

}  // namespace story
