// Fuzz target for the save files' value codec: every stored value is decoded from bytes a damaged or hostile
// file may hold. Decoding must never crash, hang or allocate beyond the bytes given, and whatever decodes
// must encode back to the same bytes.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/store/SaveCodec.h"

using namespace engine::save_detail;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Bytes bytes(data, data + size);
  std::int32_t i = 0;
  if (Decode(bytes, i) && EncodeInt(i) != bytes) std::abort();
  bool b = false;
  if (Decode(bytes, b) && EncodeBool(b) != bytes) std::abort();
  float f = 0;
  if (Decode(bytes, f) && EncodeFloat(f) != bytes) std::abort();
  std::vector<std::int32_t> list;
  if (Decode(bytes, list) && EncodeIntList(list) != bytes) std::abort();
  std::vector<engine::SaveRecord> records;
  if (Decode(bytes, records)) {
    // Field names may repeat in hostile bytes (the last one wins), so only a second round must be stable.
    const Bytes once = EncodeRecordList(records);
    std::vector<engine::SaveRecord> again;
    if (!Decode(once, again) || EncodeRecordList(again) != once) std::abort();
  }
  return 0;
}
