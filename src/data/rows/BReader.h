#pragma once
// The base of every table row, and the one place a row's byte layout is turned into reading and writing.
//
// Every row class lists its fields once, in file order, in a static template:
//
//   template <class Row, class V> static void Fields(Row& row, V&& v) {
//     v("num", row.num);
//     v("imageCode", row.imageCode);
//     ...
//   }
//
// `Row` is the row type, const or not; `v` is called as v(const char* name, Field& field) where the field's
// C++ type fixes its encoding (EncodingOf below). Visiting a row:
//
//   Achievement row;
//   Achievement::Fields(row, [](const char* name, auto& field) { /* read, write, print ... */ });
//
// ReadFields / WriteFields below are the reader and the writer; the content tool and the fuzz target use the
// same declaration, so no layout is written twice.
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"

class BReader {
 public:
  virtual ~BReader() = default;
  // True when the reader still has bytes to give; false also without a reader. Rows read their fields after
  // asking this.
  virtual bool Read(BinaryReader* reader) { return reader != nullptr && reader->HasBytes(); }
  // Adds the row to its registry; false when a row with that key is there already (the registry is then
  // unchanged). A row hands its contents over to the registry: it is not to be used afterwards.
  virtual bool Regist() { return true; }
  virtual int32_t NUM() const { return 0; }
};

// How each field type is laid out in a table file.
enum class FieldEncoding { Int32, UInt32, Bool, Float32, String, Int32Array, UInt32Array };

template <class F>
constexpr FieldEncoding EncodingOf() {
  using T = std::remove_cvref_t<F>;
  if constexpr (std::is_same_v<T, int32_t>) return FieldEncoding::Int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return FieldEncoding::UInt32;
  else if constexpr (std::is_same_v<T, bool>) return FieldEncoding::Bool;
  else if constexpr (std::is_same_v<T, float>) return FieldEncoding::Float32;
  else if constexpr (std::is_same_v<T, std::string>) return FieldEncoding::String;
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return FieldEncoding::Int32Array;
  else {
    static_assert(std::is_same_v<T, std::vector<uint32_t>>, "a row field of a type no table file holds");
    return FieldEncoding::UInt32Array;
  }
}

// Reads every field of `row` in file order; on the first failure stops, names the field in the reader and
// answers false.
template <class Row>
bool ReadFields(Row& row, BinaryReader& reader) {
  Row::Fields(row, [&reader](const char* name, auto& field) {
    if (reader.Ok() && !reader.Read(field)) reader.SetErrorField(name);
  });
  return reader.Ok();
}

// The usual Read of a row class: nothing left means no row; otherwise every field.
template <class Row>
bool ReadRow(Row& row, BinaryReader* reader) {
  if (!row.BReader::Read(reader)) return false;
  return ReadFields(row, *reader);
}

template <class Row>
void WriteFields(const Row& row, BinaryWriter& writer) {
  Row::Fields(row, [&writer](const char*, const auto& field) { writer.Write(field); });
}

// The field names of a row class in file order (the header of a text source).
template <class Row>
std::vector<std::string> FieldNames() {
  std::vector<std::string> names;
  Row row;
  Row::Fields(row, [&names](const char* name, auto&) { names.emplace_back(name); });
  return names;
}
