#pragma once
// The game's side of a story: the .bytes tables of a data folder, written and read with the row classes'
// own reader and writer.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Lint.h"
#include "Story.h"

namespace story {

// File name ("Achievement.bytes", "ChatData3.bytes", "Chat3KOR.bytes") -> bytes: the 15 shared tables
// (empty when the story has no rows for one) and two per chapter.
std::map<std::string, std::vector<uint8_t>> CompileTables(const Story& story);

// Reads every table of a data folder that is there; rows keep their row number (from 1) as their line.
// Missing shared tables and rows cut off by the end of a file are reported in `problems`.
Story LoadTables(const std::string& dir, std::vector<Finding>* problems);

// Whether a folder looks like a data folder (holds .bytes files).
bool IsDataFolder(const std::string& dir);

// The table a file name stands for: a shared table, ChatData<N> or Chat<N>KOR; empty when none.
std::string TableOfFile(const std::string& fileName);

}  // namespace story
