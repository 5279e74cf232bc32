#pragma once
// The row parser of a whole table file: rows one after another until the end of the bytes, each registered
// as it is read. A row that cannot be read completely ends the file there; the rows before it stay.
#include <algorithm>
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "data/BinaryReader.h"
#include "data/Table.h"
#include "data/rows/ChatData.h"

namespace table_parser {
void LogDuplicate(std::string_view table, int32_t key);
void LogBrokenRow(std::string_view table, size_t rowIndex, size_t rowOffset, const BinaryReader& reader);
void LogComplete(std::string_view table, size_t rows, size_t length);
}  // namespace table_parser

struct ParseResult {
  size_t rows = 0;      // rows read completely (duplicates included)
  bool broken = false;  // reading stopped inside a row
};

// Makes room in T's registry for the rows the rest of the file holds if they are about the size of the first
// one, so the index does not grow row by row. A guess, bounded: rows of other sizes still fit.
template <class T>
void ReserveLike(size_t firstRowBytes, size_t bytesLeft) {
  constexpr size_t kMostReserved = 1 << 18;
  auto* registry = Table::RegistryOf<T>();
  if (registry == nullptr || firstRowBytes == 0) return;
  // The index, cheap per row, takes a quarter more than the guess; the rows themselves take the guess, and
  // rows past it go into chunks of their own.
  const size_t guess = std::min(1 + bytesLeft / firstRowBytes, kMostReserved);
  registry->ReserveIndex(registry->Count() + guess + guess / 4);
  registry->Reserve(registry->Count() + guess);
}

// Rows one after another: `next()` reads and registers one row and answers false when it read none.
template <class T, class Next>
ParseResult ParseEachRow(BinaryReader& reader, Next&& next) {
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
    if (result.rows == 0) ReserveLike<T>(reader.Position() - rowOffset, reader.Remaining());
    ++result.rows;
  }
  table_parser::LogComplete(T::TableName(), result.rows, reader.Length());
  return result;
}

// Chat-script rows: each row is read straight into its place in Table::ChatData (a
// present chat id is skipped silently, as ChatData::Regist does) and handed to the stored hook. The chapter
// classes' rows are ChatData rows in every respect but the table's name.
template <class T>
ParseResult ParseChatRowsInPlace(BinaryReader& reader) {
  static_assert(std::is_same_v<decltype(&T::Read), bool (ChatData::*)(BinaryReader*)> &&
                    std::is_same_v<decltype(&T::NUM), int32_t (ChatData::*)() const> &&
                    std::is_same_v<decltype(&T::Regist), bool (ChatData::*)()> && sizeof(T) == sizeof(ChatData),
                "a chat-script class that reads, keys or registers its rows differently");
  auto& registry = Table::ChatData();
  const auto read = [&reader](ChatData& row) { return row.ChatData::Read(&reader); };
  const auto& stored = ChatData::GetStoredHook();
  return ParseEachRow<T>(reader, [&] {
    using Filled = RowDictionary<ChatData>::Filled;
    const Filled filled = registry.FillNext(read);
    if (filled == Filled::Added && stored) stored(registry.At(registry.Count() - 1));
    return filled != Filled::No;
  });
}

template <class T>
ParseResult ParseRows(BinaryReader& reader) {
  if constexpr (std::is_base_of_v<ChatData, T>) {
    return ParseChatRowsInPlace<T>(reader);
  } else {
    // One row object serves every row: Read assigns every field, and Regist hands the contents on.
    T row;
    return ParseEachRow<T>(reader, [&] {
      if (!row.Read(&reader)) return false;
      const int32_t key = row.NUM();
      if (!row.Regist()) table_parser::LogDuplicate(T::TableName(), key);
      return true;
    });
  }
}
