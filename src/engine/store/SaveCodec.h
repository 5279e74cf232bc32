#pragma once
// The byte encoding of stored values (little-endian): part of the file format, shared by the save store and the
// fuzz targets. Decoding never trusts a length it has not checked against the bytes left.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/store/SaveFile.h"

namespace engine::save_detail {

using Bytes = std::vector<std::uint8_t>;

// Stored type of a key; part of the file format, never renumber.
// kRecordRows: a list of records kept a record a row beside the key (the key's own value is the count).
enum ValueType : int { kInt = 1, kBool = 2, kFloat = 3, kString = 4, kIntList = 5, kRecordList = 6, kRecordRows = 7 };
// Stored type of a record field.
enum FieldType : std::uint8_t { kFieldInt = 1, kFieldInt64 = 2, kFieldFloat = 3, kFieldBool = 4, kFieldString = 5 };

const char* TypeName(int type);

Bytes EncodeInt(std::int32_t v);
Bytes EncodeBool(bool v);
Bytes EncodeFloat(float v);
Bytes EncodeString(std::string_view v);
Bytes EncodeIntList(const std::vector<std::int32_t>& list);
Bytes EncodeRecordList(const std::vector<SaveRecord>& list);
// One record of a list (as inside EncodeRecordList, without the count).
Bytes EncodeRecord(const SaveRecord& record);

// False for bytes that are not a whole value of the type.
bool Decode(const Bytes& bytes, std::int32_t& out);
bool Decode(const Bytes& bytes, bool& out);
bool Decode(const Bytes& bytes, float& out);
bool Decode(const Bytes& bytes, std::string& out);
bool Decode(const Bytes& bytes, std::vector<std::int32_t>& out);
bool Decode(const Bytes& bytes, std::vector<SaveRecord>& out);
bool DecodeRecord(const Bytes& bytes, SaveRecord& out);

template <class T>
constexpr int TypeOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return kInt;
  else if constexpr (std::is_same_v<T, bool>) return kBool;
  else if constexpr (std::is_same_v<T, float>) return kFloat;
  else if constexpr (std::is_same_v<T, std::string>) return kString;
  else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) return kIntList;
  else return kRecordList;
}

}  // namespace engine::save_detail
