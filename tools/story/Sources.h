#pragma once
// The writer's side of a story: one TSV per shared table (tables/<RowClass>.tsv) and one per chapter
// (chapters/chapter<N>.tsv, holding the script row and its text row on one line).
#include <map>
#include <string>
#include <vector>

#include "Story.h"

namespace story {

// Reads a sources folder (or a folder holding story/). Throws SourceError naming file, line and column.
// Tables without a source file stay empty; `notes` receives a line for each. `progress` is stepped per file.
class Progress;
Story LoadSources(const std::string& dir, std::vector<std::string>* notes = nullptr, Progress* progress = nullptr);

// The sources of a story, by path relative to the sources folder.
std::map<std::string, std::string> WriteSources(const Story& story);

// Where the sources are: `dir` itself, or dir/story when `dir` is the content folder.
std::string SourcesRoot(const std::string& dir);

}  // namespace story
