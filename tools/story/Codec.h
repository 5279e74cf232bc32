#pragma once
// Text form of row fields, driven by each row class's one field declaration (Row::Fields): parsing a
// source cell into a field and printing a field back so that the round trip gives the same bytes.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Names.h"
#include "data/rows/BReader.h"

namespace story {

// Which name table, if any, a field's values are written with ("ChatData" stands for every chapter table).
std::optional<NameSet> NamesFor(std::string_view table, std::string_view field);

// Parses one cell (escapes not yet resolved) into a field; on failure returns what was expected.
std::optional<std::string> ParseInt32(std::string_view cell, std::optional<NameSet> names, int32_t& out);
std::optional<std::string> ParseUInt32(std::string_view cell, uint32_t& out);
std::optional<std::string> ParseBool(std::string_view cell, bool& out);
std::optional<std::string> ParseFloat(std::string_view cell, float& out);
std::optional<std::string> ParseString(std::string_view cell, std::string& out);
inline std::optional<std::string> ParseString(std::string_view cell, RowText& out) {
  std::string text;
  auto error = ParseString(cell, text);
  if (!error) out = text;
  return error;
}
std::optional<std::string> ParseInt32Array(std::string_view cell, std::vector<int32_t>& out);
std::optional<std::string> ParseUInt32Array(std::string_view cell, std::vector<uint32_t>& out);
template <size_t N>
std::optional<std::string> ParseUInt32Array(std::string_view cell, SmallArray<uint32_t, N>& out) {
  std::vector<uint32_t> values;
  auto error = ParseUInt32Array(cell, values);
  if (!error) out.assign(values.data(), values.size());
  return error;
}

std::string FormatFloat(float v);  // shortest text that reads back to the same float

template <class F>
std::optional<std::string> ParseField(std::string_view cell, std::optional<NameSet> names, F& field) {
  constexpr FieldEncoding e = EncodingOf<F>();
  if constexpr (e == FieldEncoding::Int32) return ParseInt32(cell, names, field);
  else if constexpr (e == FieldEncoding::UInt32) return ParseUInt32(cell, field);
  else if constexpr (e == FieldEncoding::Bool) return ParseBool(cell, field);
  else if constexpr (e == FieldEncoding::Float32) return ParseFloat(cell, field);
  else if constexpr (e == FieldEncoding::String) return ParseString(cell, field);
  else if constexpr (e == FieldEncoding::Int32Array) return ParseInt32Array(cell, field);
  else return ParseUInt32Array(cell, field);
}

// The unescaped text of a field (TsvWriter escapes it).
template <class F>
std::string FormatField(const F& field, std::optional<NameSet> names) {
  constexpr FieldEncoding e = EncodingOf<F>();
  if constexpr (e == FieldEncoding::Int32) return names ? NameOf(*names, field) : std::to_string(field);
  else if constexpr (e == FieldEncoding::UInt32) return std::to_string(field);
  else if constexpr (e == FieldEncoding::Bool) return field ? "true" : "false";
  else if constexpr (e == FieldEncoding::Float32) return FormatFloat(field);
  else if constexpr (e == FieldEncoding::String) return std::string(std::string_view(field));
  else {
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
      if (i) out += ',';
      out += std::to_string(field[i]);
    }
    return out;
  }
}

}  // namespace story
