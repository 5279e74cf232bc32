/*
 * Writes the length seven bits at a time, lowest first: 300 becomes AC 02, and an empty text a
 * single 0.
 */
#include "data/BinaryWriter.h"

void BinaryWriter::Write(std::string_view text) {
  uint32_t n = static_cast<uint32_t>(text.size());
  do {
    uint8_t b = n & 0x7F;
    n >>= 7;
    if (n != 0) b |= 0x80;
    bytes_.push_back(b);
  } while (n != 0);
  bytes_.insert(bytes_.end(), text.begin(), text.end());
}
