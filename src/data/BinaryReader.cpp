/*
 * Decodes string length prefixes and records failures. A successful ReadLength leaves pos_ on the
 * first text byte; the other helpers word a reason for Fail, which keeps the first one.
 */
#include "data/BinaryReader.h"

bool BinaryReader::ReadLength(size_t& out) {
  if (!ok_) return false;
  const size_t start = pos_;
  uint32_t length = 0;
  for (int shift = 0;; shift += 7) {
    if (pos_ >= size_) {
      Fail(start, "file ends inside a string length");
      return false;
    }
    const uint8_t b = data_[pos_++];
    // The fifth byte may add only three bits, 28 to 30, so a higher bit or a continuation mark is
    // refused.
    if (shift == 28 && (b & 0xF8) != 0) {
      Fail(start, "string length prefix is longer than 5 bytes or above 2147483647");
      return false;
    }
    // The low seven bits come first: AC 02 gives 44 + (2 << 7) = 300.
    length |= static_cast<uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) break;
  }
  // Compared with the bytes left, as adding length to pos_ could wrap.
  if (length > size_ - pos_) {
    Fail(start, "string length " + std::to_string(length) + " runs past the end (" +
                    std::to_string(size_ - pos_) + " bytes left)");
    return false;
  }
  out = length;
  return true;
}

void BinaryReader::FailShort(size_t needed) {
  Fail(pos_, "file ends inside the row: " + std::to_string(needed) + " bytes needed, " +
                 std::to_string(size_ - pos_) + " left");
}

void BinaryReader::Fail(size_t offset, std::string why) {
  if (!ok_) return;
  ok_ = false;
  errorOffset_ = offset;
  error_ = std::move(why);
}

void BinaryReader::FailCount(size_t offset, int32_t count) {
  if (count < 0) {
    Fail(offset, "negative array count " + std::to_string(count));
  } else {
    Fail(offset, "array count " + std::to_string(count) + " is larger than the bytes left (" +
                     std::to_string(size_ - pos_) + ")");
  }
}
