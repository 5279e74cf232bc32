#pragma once
// Little-endian reading over a memory buffer that never reads past its end: the first failure (a field cut
// off by the end, a negative or oversized array count, a string length past the end) stops the reader,
// keeps the offset and the reason, and every later read answers false.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "data/RowText.h"
#include "data/SmallArray.h"

class BinaryReader {
 public:
  BinaryReader() = default;
  explicit BinaryReader(std::span<const uint8_t> bytes) : data_(bytes.data()), size_(bytes.size()) {}
  BinaryReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

  size_t Position() const { return pos_; }
  const uint8_t* Data() const { return data_; }
  // Moves past bytes the caller has read itself and knows to be there.
  void Advance(size_t n) { pos_ += n; }
  size_t Length() const { return size_; }
  size_t Remaining() const { return size_ - pos_; }
  // Still reading and bytes left.
  bool HasBytes() const { return ok_ && pos_ < size_; }

  bool Ok() const { return ok_; }
  // Why reading stopped, and at which byte the field that failed begins.
  const std::string& Error() const { return error_; }
  size_t ErrorOffset() const { return errorOffset_; }
  // The name of the field that failed, when the row reader named it.
  const char* ErrorField() const { return errorField_; }
  void SetErrorField(const char* name) { errorField_ = name; }

  bool Read(int32_t& out) { return ReadRaw(out); }
  bool Read(uint32_t& out) { return ReadRaw(out); }
  bool Read(float& out) { return ReadRaw(out); }
  bool Read(bool& out) {
    if (!Need(1)) return false;
    out = data_[pos_++] != 0;
    return true;
  }
  // Unsigned LEB128 length (at most 5 bytes, at most INT32_MAX), then that many bytes of UTF-8.
  bool Read(std::string& out) { return ReadText(out); }
  bool Read(RowText& out) { return ReadText(out); }
  bool Read(std::vector<int32_t>& out) { return ReadArray(out); }
  bool Read(std::vector<uint32_t>& out) { return ReadArray(out); }
  template <class T, size_t N>
  bool Read(SmallArray<T, N>& out) {
    return ReadArray(out);
  }

 private:
  bool Need(size_t n) {
    if (!ok_) return false;
    if (size_ - pos_ >= n) [[likely]] return true;
    FailShort(n);
    return false;
  }
  template <class T>
  bool ReadRaw(T& out) {
    if (!Need(sizeof(T))) return false;
    uint32_t bits;
    std::memcpy(&bits, data_ + pos_, sizeof bits);
    if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
    std::memcpy(&out, &bits, sizeof out);
    pos_ += sizeof(T);
    return true;
  }
  template <class Array>
  bool ReadArray(Array& out) {
    using T = typename Array::value_type;
    const size_t start = pos_;
    int32_t count;
    if (!ReadRaw(count)) return false;
    if (count < 0 || static_cast<size_t>(count) > (size_ - pos_) / sizeof(T)) [[unlikely]] {
      FailCount(start, count);
      return false;
    }
    out.resize(static_cast<size_t>(count));
    if constexpr (std::endian::native == std::endian::little) {
      if (count > 0) std::memcpy(out.data(), data_ + pos_, out.size() * sizeof(T));
      pos_ += out.size() * sizeof(T);
    } else {
      for (T& v : out) ReadRaw(v);
    }
    return true;
  }
  // Rows take their texts through the quick row reader; this one serves single reads and names faults.
  template <class Text>
  bool ReadText(Text& out) {
    size_t length;
    if (!ReadLength(length)) return false;
    out.assign(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return true;
  }
  // A text's length that fits in what is left; the reader stands after it.
  bool ReadLength(size_t& length);
  [[gnu::cold, gnu::noinline]] void FailShort(size_t needed);
  [[gnu::cold, gnu::noinline]] void Fail(size_t offset, std::string why);
  [[gnu::cold, gnu::noinline]] void FailCount(size_t offset, int32_t count);

  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t pos_ = 0;
  bool ok_ = true;
  std::string error_;
  size_t errorOffset_ = 0;
  const char* errorField_ = nullptr;
};
