#pragma once
// The row parser of a whole table file: rows one after another until the end of the bytes, each registered
// as it is read. A row that cannot be read completely ends the file there; the rows before it stay.
#include <cstddef>
#include <string_view>
#include <type_traits>

#include "data/BinaryReader.h"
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

template <class T>
ParseResult ParseRows(BinaryReader& reader) {
  ParseResult result;
  while (reader.Position() < reader.Length()) {
    const size_t rowOffset = reader.Position();
    T row;
    if (!row.Read(&reader)) {
      if (!reader.Ok()) {
        result.broken = true;
        table_parser::LogBrokenRow(T::TableName(), result.rows, rowOffset, reader);
      }
      break;
    }
    ++result.rows;
    const int32_t key = row.NUM();
    if (!row.Regist() && !std::is_base_of_v<ChatData, T>) table_parser::LogDuplicate(T::TableName(), key);
  }
  table_parser::LogComplete(T::TableName(), result.rows, reader.Length());
  return result;
}
