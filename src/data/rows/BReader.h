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
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/RowText.h"
#include "data/SmallArray.h"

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

template <class T>
struct IsSmallArray : std::false_type {};
template <class T, size_t N>
struct IsSmallArray<SmallArray<T, N>> : std::true_type {};

template <class F>
constexpr FieldEncoding EncodingOf() {
  using T = std::remove_cvref_t<F>;
  if constexpr (std::is_same_v<T, int32_t>) return FieldEncoding::Int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return FieldEncoding::UInt32;
  else if constexpr (std::is_same_v<T, bool>) return FieldEncoding::Bool;
  else if constexpr (std::is_same_v<T, float>) return FieldEncoding::Float32;
  else if constexpr (std::is_same_v<T, std::string> || std::is_same_v<T, RowText>) return FieldEncoding::String;
  else if constexpr (std::is_same_v<T, std::vector<int32_t>>) return FieldEncoding::Int32Array;
  else if constexpr (IsSmallArray<T>::value && std::is_same_v<typename T::value_type, int32_t>)
    return FieldEncoding::Int32Array;
  else {
    static_assert(std::is_same_v<T, std::vector<uint32_t>> ||
                      (IsSmallArray<T>::value && std::is_same_v<typename T::value_type, uint32_t>),
                  "a row field of a type no table file holds");
    return FieldEncoding::UInt32Array;
  }
}

// The quick path of reading a row: a cursor over the bytes left, held in registers for the whole row. The
// checked reader keeps its place in memory, which every text written into the row may alias, so it
// reloads it field by field. The quick path answers false on anything out of the ordinary (a cut-off
// field, a bad count or length); the checked reader then reads the row again and names what is wrong.
namespace row_reading {

struct Cursor {
  const uint8_t* p;
  const uint8_t* end;
  size_t Left() const { return static_cast<size_t>(end - p); }
};

template <class T>
inline bool Take4(Cursor& c, T& out) {
  static_assert(sizeof(T) == 4);
  if (c.Left() < 4) return false;
  uint32_t bits;
  std::memcpy(&bits, c.p, 4);
  if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
  std::memcpy(&out, &bits, 4);
  c.p += 4;
  return true;
}
inline bool Take(Cursor& c, int32_t& out) { return Take4(c, out); }
inline bool Take(Cursor& c, uint32_t& out) { return Take4(c, out); }
inline bool Take(Cursor& c, float& out) { return Take4(c, out); }
inline bool Take(Cursor& c, bool& out) {
  if (c.p == c.end) return false;
  out = *c.p++ != 0;
  return true;
}
template <class Text>
inline bool TakeText(Cursor& c, Text& out) {
  if (c.p == c.end) return false;
  size_t n = *c.p++;
  if (n >= 0x80) [[unlikely]] {
    // Unsigned LEB128 of at most 5 bytes and at most INT32_MAX, as the checked reader takes it.
    n &= 0x7F;
    for (int shift = 7;; shift += 7) {
      if (c.p == c.end) return false;
      const uint8_t b = *c.p++;
      if (shift == 28 && (b & 0xF8) != 0) return false;
      n |= static_cast<size_t>(b & 0x7F) << shift;
      if ((b & 0x80) == 0) break;
    }
  }
  if (n > c.Left()) return false;
  // Most command values are empty: no call for those.
  if (n == 0) {
    out.clear();
  } else {
    out.assign(reinterpret_cast<const char*>(c.p), n);
  }
  c.p += n;
  return true;
}
inline bool Take(Cursor& c, std::string& out) { return TakeText(c, out); }
inline bool Take(Cursor& c, RowText& out) { return TakeText(c, out); }
template <class Array>
inline bool TakeArray(Cursor& c, Array& out) {
  using T = typename Array::value_type;
  int32_t count;
  if (!Take4(c, count)) return false;
  if (count < 0 || static_cast<size_t>(count) > c.Left() / sizeof(T)) return false;
  out.resize(static_cast<size_t>(count));
  if constexpr (std::endian::native == std::endian::little) {
    if (count > 0) std::memcpy(out.data(), c.p, out.size() * sizeof(T));
    c.p += out.size() * sizeof(T);
  } else {
    for (T& v : out) Take4(c, v);
  }
  return true;
}
template <class T>
inline bool Take(Cursor& c, std::vector<T>& out) {
  return TakeArray(c, out);
}
template <class T, size_t N>
inline bool Take(Cursor& c, SmallArray<T, N>& out) {
  return TakeArray(c, out);
}

}  // namespace row_reading

// Every field of `row` from `p` on; where the row ends, or nullptr. Flattened so that the cursor stays a
// local the compiler keeps in registers.
template <class Row>
[[gnu::flatten]] const uint8_t* ReadFieldsQuick(Row& row, const uint8_t* p, const uint8_t* end) {
  row_reading::Cursor c{p, end};
  bool ok = true;
  Row::Fields(row, [&c, &ok](const char*, auto& field) { ok = ok && row_reading::Take(c, field); });
  return ok ? c.p : nullptr;
}

// The checked reader alone, field by field.
template <class Row>
bool ReadFieldsChecked(Row& row, BinaryReader& reader) {
  Row::Fields(row, [&reader](const char* name, auto& field) {
    if (reader.Ok() && !reader.Read(field)) reader.SetErrorField(name);
  });
  return reader.Ok();
}

// Reads every field of `row` in file order; on the first failure stops, names the field in the reader and
// answers false.
template <class Row>
bool ReadFields(Row& row, BinaryReader& reader) {
  if (reader.Ok()) [[likely]] {
    const uint8_t* start = reader.Data() + reader.Position();
    if (const uint8_t* rowEnd = ReadFieldsQuick(row, start, reader.Data() + reader.Length())) [[likely]] {
      reader.Advance(static_cast<size_t>(rowEnd - start));
      return true;
    }
  }
  return ReadFieldsChecked(row, reader);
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
