#pragma once
// The row parser of a whole table file: rows one after another until the end of the bytes, each registered
// as it is read. A row that cannot be read completely ends the file there; the rows before it stay.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>
#include <vector>

#include "data/BinaryReader.h"
#include "data/Table.h"
#include "data/rows/ChatData.h"
#include "engine/base/Log.h"

namespace table_parser {
void LogDuplicate(std::string_view table, int32_t key);
void LogBrokenRow(std::string_view table, size_t rowIndex, size_t rowOffset, const BinaryReader& reader);
void LogComplete(std::string_view table, size_t rows, size_t length);
// The parse's own lines (the ones above, a text cut to length) go through here.
void Log(engine::LogLevel level, std::string_view text);

// While it lives, the parse's lines this thread logs are kept in `into`, in order, instead of being logged: a
// parse on a worker leaves its lines to the main thread, which logs them where the rows are taken over.
class HoldLines {
 public:
  explicit HoldLines(std::vector<engine::LogLine>& into);
  ~HoldLines();
  HoldLines(const HoldLines&) = delete;
  HoldLines& operator=(const HoldLines&) = delete;

 private:
  std::vector<engine::LogLine>* previous_;
};
}  // namespace table_parser

struct ParseResult {
  size_t rows = 0;      // rows read completely (duplicates included)
  bool broken = false;  // reading stopped inside a row
};

// Makes room in T's registry for the rows the rest of the file holds if they are about the size of the first
// one, so the index does not grow row by row. A guess, bounded: rows of other sizes still fit.
template <class Registry>
void ReserveLike(Registry* registry, size_t firstRowBytes, size_t bytesLeft) {
  constexpr size_t kMostReserved = 1 << 18;
  if (registry == nullptr || firstRowBytes == 0) return;
  // The index, cheap per row, takes a quarter more than the guess; the rows themselves take the guess, and
  // rows past it go into chunks of their own.
  const size_t guess = std::min(1 + bytesLeft / firstRowBytes, kMostReserved);
  registry->ReserveIndex(registry->Count() + guess + guess / 4);
  registry->Reserve(registry->Count() + guess);
}

// Rows one after another into `registry`: `next()` reads and registers one row and answers false when it read
// none.
template <class T, class Registry, class Next>
ParseResult ParseEachRow(BinaryReader& reader, Registry* registry, Next&& next) {
  ParseResult result;
  while (reader.Position() < reader.Length()) {
    const size_t rowOffset = reader.Position();
    if (!next()) {
      if (!reader.Ok()) {
        result.broken = true;
        table_parser::LogBrokenRow(T::TableName(), result.rows, rowOffset, reader);
      }
      break;
    }
    if (result.rows == 0) ReserveLike(registry, reader.Position() - rowOffset, reader.Remaining());
    ++result.rows;
  }
  table_parser::LogComplete(T::TableName(), result.rows, reader.Length());
  return result;
}

// Chat-script rows: each row is read straight into its place in `registry` (a present chat id is skipped
// silently, as ChatData::Regist does) and handed to `stored`. The chapter classes' rows are ChatData rows in
// every respect but the table's name.
template <class T>
ParseResult ParseChatRowsInto(BinaryReader& reader, RowDictionary<ChatData>& registry,
                              const ChatData::StoredHook& stored) {
  static_assert(std::is_same_v<decltype(&T::Read), bool (ChatData::*)(BinaryReader*)> &&
                    std::is_same_v<decltype(&T::NUM), int32_t (ChatData::*)() const> &&
                    std::is_same_v<decltype(&T::Regist), bool (ChatData::*)()> && sizeof(T) == sizeof(ChatData),
                "a chat-script class that reads, keys or registers its rows differently");
  const auto read = [&reader](ChatData& row) { return row.ChatData::Read(&reader); };
  return ParseEachRow<T>(reader, &registry, [&] {
    using Filled = RowDictionary<ChatData>::Filled;
    const Filled filled = registry.FillNext(read);
    if (filled == Filled::Added && stored) stored(registry.At(registry.Count() - 1));
    return filled != Filled::No;
  });
}

template <class T>
ParseResult ParseChatRowsInPlace(BinaryReader& reader) {
  return ParseChatRowsInto<T>(reader, Table::ChatData(), ChatData::GetStoredHook());
}

// Rows read one by one into one row object (Read assigns every field) and handed on by `regist(row)`, which
// answers false for a key already present.
template <class T, class Registry, class Regist>
ParseResult ParseEachReadRow(BinaryReader& reader, Registry* registry, Regist&& regist) {
  T row;
  return ParseEachRow<T>(reader, registry, [&] {
    if (!row.Read(&reader)) return false;
    const int32_t key = row.NUM();
    if (!regist(row)) table_parser::LogDuplicate(T::TableName(), key);
    return true;
  });
}

// Chat-text rows (T is ChatLanguage or one of the chapter classes built on it) into `registry`, as
// ChatLanguage::Regist adds them to Table::ChatLanguage.
template <class T>
ParseResult ParseTextRowsInto(BinaryReader& reader, RowDictionary<ChatLanguage>& registry) {
  return ParseEachReadRow<T>(reader, &registry, [&registry](T& row) { return row.RegistInto(registry); });
}

template <class T>
ParseResult ParseRows(BinaryReader& reader) {
  if constexpr (std::is_base_of_v<ChatData, T>) {
    return ParseChatRowsInPlace<T>(reader);
  } else {
    return ParseEachReadRow<T>(reader, Table::RegistryOf<T>(), [](T& row) { return row.Regist(); });
  }
}
