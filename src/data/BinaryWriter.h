/*
 * Appends values to one byte vector: numbers as four bytes, bools as one, arrays as an int32 count
 * and then their elements. Nothing marks types or fields, so a reader must ask for the same types
 * in the same order.
 */
#pragma once
// Little-endian writing into a growing byte buffer, the exact inverse of BinaryReader.
#include <cstdint>
#include <string_view>
#include <vector>

#include "data/SmallArray.h"

class BinaryWriter {
 public:
  void Write(int32_t v) { WriteRaw(v); }
  void Write(uint32_t v) { WriteRaw(v); }
  void Write(float v) { WriteRaw(v); }
  void Write(bool v) { bytes_.push_back(v ? 1 : 0); }
  // Unsigned LEB128 length, then the bytes.
  void Write(std::string_view text);
  void Write(const std::vector<int32_t>& values) { WriteArray(values); }
  void Write(const std::vector<uint32_t>& values) { WriteArray(values); }
  template <class T, size_t N>
  void Write(const SmallArray<T, N>& values) {
    WriteArray(values);
  }

  const std::vector<uint8_t>& Bytes() const { return bytes_; }
  // Moves the buffer out instead of copying it, so the writer no longer holds the data.
  std::vector<uint8_t> Take() { return std::move(bytes_); }
  size_t Size() const { return bytes_.size(); }
  void Clear() { bytes_.clear(); }

 private:
  template <class T>
  void WriteRaw(T v) {
    static_assert(sizeof(T) == 4);
    uint32_t bits;
    __builtin_memcpy(&bits, &v, 4);
    // Shifting fixes the byte order on any machine: 0x01020304 is stored as 04 03 02 01.
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  template <class Array>
  void WriteArray(const Array& values) {
    WriteRaw(static_cast<int32_t>(values.size()));
    for (auto v : values) WriteRaw(v);
  }

  std::vector<uint8_t> bytes_;
};
