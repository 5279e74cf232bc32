/*
 * Words the row parser's log lines and passes each to the engine log, or to the list a HoldLines
 * set for the calling thread.
 */
#include "data/TableParser.h"

#include <string>

#include "engine/base/Log.h"

namespace table_parser {
namespace {
// Per thread, so a worker's hold does not divert the main thread's lines.
thread_local std::vector<engine::LogLine>* t_held = nullptr;
}  // namespace

void Log(engine::LogLevel level, std::string_view text) {
  if (t_held != nullptr)
    t_held->push_back(engine::LogLine{level, std::string(text)});
  else
    engine::Log(level, text);
}

// Holds nest: the destructor restores the outer list, so it must run on the same thread, before
// `into` dies.
HoldLines::HoldLines(std::vector<engine::LogLine>& into) : previous_(t_held) { t_held = &into; }
HoldLines::~HoldLines() { t_held = previous_; }

void LogDuplicate(std::string_view table, int32_t key) {
  // The log line is the system's own, spelling included.
  table_parser::Log(engine::LogLevel::Warning, std::string(table) + " : Aleady Exist ID : " + std::to_string(key));
}

// `rowIndex` counts from 0: after three complete rows the broken one is row 3.
void LogBrokenRow(std::string_view table, size_t rowIndex, size_t rowOffset, const BinaryReader& reader) {
  std::string text = std::string(table) + " : row " + std::to_string(rowIndex) + " at byte " +
                     std::to_string(rowOffset) + " is broken at byte " + std::to_string(reader.ErrorOffset());
  if (reader.ErrorField() != nullptr) text += std::string(" (field ") + reader.ErrorField() + ")";
  text += ": " + reader.Error() + "; reading of the file stops here";
  table_parser::Log(engine::LogLevel::Error, text);
}

// Follows a broken row too; `length` is still the whole file's.
void LogComplete(std::string_view table, size_t rows, size_t length) {
  table_parser::Log(engine::LogLevel::Info, std::string(table) + " Complete : " + std::to_string(rows) + ", " + std::to_string(length));
}

}  // namespace table_parser
