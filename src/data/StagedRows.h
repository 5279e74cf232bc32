#pragma once
// A chapter table (chat script or chat text) parsed on the worker that reads its file, into a registry of its
// own; the main thread then takes the rows over in one step where the loader parses the table. A chapter of
// tens of thousands of rows so costs that frame a move of the registry and the stored-row hook, not the parse.
// Into a registry that holds rows already (a table asked for twice without emptying it) the rows are parsed
// on the main thread after all, as they always were, so that what stays and what is logged do not change.
#include <type_traits>
#include <vector>

#include "data/BinaryReader.h"
#include "data/Table.h"
#include "data/TableParser.h"
#include "engine/base/Log.h"

template <class T>
constexpr bool kParsedOnTheWorker = std::is_base_of_v<ChatData, T> || std::is_base_of_v<ChatLanguage, T>;

template <class T>
class StagedRows {
  static_assert(kParsedOnTheWorker<T>);
  using Row = std::conditional_t<std::is_base_of_v<ChatData, T>, ChatData, ChatLanguage>;

 public:
  // On the worker.
  void Parse(const std::vector<uint8_t>& bytes) {
    table_parser::HoldLines hold(lines_);
    BinaryReader reader(bytes);
    if constexpr (std::is_same_v<Row, ChatData>)
      ParseChatRowsInto<T>(reader, rows_, {});
    else
      ParseTextRowsInto<T>(reader, rows_);
    parsed_ = true;
  }

  // On the main thread, once the read has completed; `reader` is over the file's bytes.
  void TakeOver(BinaryReader& reader) {
    RowDictionary<Row>& table = *Table::RegistryOf<T>();
    if (!parsed_ || !table.Empty()) {
      ParseRows<T>(reader);
      return;
    }
    table = std::move(rows_);
    if constexpr (std::is_same_v<Row, ChatData>) {
      if (const auto& stored = ChatData::GetStoredHook())
        for (const ChatData& row : table) stored(row);
    }
    for (const engine::LogLine& line : lines_) engine::Log(line.level, line.text);
    lines_.clear();
  }

 private:
  RowDictionary<Row> rows_;
  std::vector<engine::LogLine> lines_;
  bool parsed_ = false;
};
