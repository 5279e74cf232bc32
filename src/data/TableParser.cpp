#include "data/TableParser.h"

#include <string>

#include "engine/base/Log.h"

namespace table_parser {

void LogDuplicate(std::string_view table, int32_t key) {
  // The log line is the system's own, spelling included.
  engine::LogWarning(std::string(table) + " : Aleady Exist ID : " + std::to_string(key));
}

void LogBrokenRow(std::string_view table, size_t rowIndex, size_t rowOffset, const BinaryReader& reader) {
  std::string text = std::string(table) + " : row " + std::to_string(rowIndex) + " at byte " +
                     std::to_string(rowOffset) + " is broken at byte " + std::to_string(reader.ErrorOffset());
  if (reader.ErrorField() != nullptr) text += std::string(" (field ") + reader.ErrorField() + ")";
  text += ": " + reader.Error() + "; reading of the file stops here";
  engine::LogError(text);
}

void LogComplete(std::string_view table, size_t rows, size_t length) {
  engine::LogInfo(std::string(table) + " Complete : " + std::to_string(rows) + ", " + std::to_string(length));
}

}  // namespace table_parser
