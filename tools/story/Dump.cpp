/*
 * Prints one binary table as TSV, choosing its type by file name: the name without folder and
 * extension is compared with the names of the table types, and the match decides the parser, the
 * row type and the columns. Rows pass through the shared Table registry, which is emptied before
 * parsing and again after printing so that rows of different tables do not mix.
 */
#include "Dump.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "Codec.h"
#include "Tsv.h"
#include "data/Table.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Log.h"
#include "engine/base/LimitedRead.h"

namespace story {
namespace {

const char* LevelName(engine::LogLevel level) {
  switch (level) {
    case engine::LogLevel::Info: return "info";
    case engine::LogLevel::Warning: return "warning";
    case engine::LogLevel::Error: return "error";
  }
  return "";
}

}  // namespace

bool DumpTable(const std::string& path, std::ostream& out, std::ostream& log) {
  const std::string stem = std::filesystem::path(path).stem().string();
  std::string error;
  auto read = engine::ReadLimitedFile(path, engine::kMaxTableBytes, error);
  if (!read) {
    log << "cannot read the file " << error << "\n";
    return false;
  }
  std::vector<uint8_t> bytes = std::move(*read);
  bool known = false;
  // The walk over the types has no early exit, so `known` makes the calls after a match return at
  // once, and afterwards tells whether any type matched.
  ForEachTableType([&]<class T>() {
    if (known || T::TableName() != stem) return;
    known = true;
    Table::ClearAll();
    engine::LogCapture capture;
    BinaryReader reader(bytes.data(), bytes.size());
    ParseRows<T>(reader);
    for (const engine::LogLine& line : capture.Lines()) log << LevelName(line.level) << ": " << line.text << "\n";
    auto& registry = *Table::RegistryOf<T>();
    using Row = typename std::remove_reference_t<decltype(registry)>::value_type;
    // Chapter rows are printed with their names like the sources; other tables with theirs.
    const std::string table = std::is_base_of_v<ChatData, T> ? "ChatData" : std::string(stem);
    // The header comes from FieldNames<Row> and the cells from Row::Fields, so both must give the
    // fields in the same order.
    TsvWriter writer(FieldNames<Row>(), path);
    for (const Row& row : registry) {
      std::vector<std::string> cells;
      Row::Fields(row, [&](const char* name, const auto& field) { cells.push_back(FormatField(field, NamesFor(table, name))); });
      writer.AddRow(cells);
    }
    out << writer.Text();
    Table::ClearAll();
  });
  if (!known) log << path << ": " << stem << " is not a table of the game (expected e.g. Achievement.bytes, ChatData3.bytes, Chat3KOR.bytes)\n";
  return known;
}

}  // namespace story
