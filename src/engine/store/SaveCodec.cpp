/*
 * Turns save values and records into byte vectors and back. Encoders append to a Writer and take
 * its buffer, while decoders walk a Reader that remembers its first failed read, so code can read
 * several parts and check once at the end. A record is a field count followed by a name, a type
 * tag and a payload per field; WriteRecord and ReadRecord must agree on that layout. Top-level
 * values carry no tag here, so the caller must already know which Decode to pick.
 */
#include "engine/store/SaveCodec.h"

#include <cstring>
#include <span>
#include <variant>

namespace engine::save_detail {
namespace {

class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  // Lowest byte first whatever the machine's byte order: 0x01020304 is stored as 04 03 02 01.
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  // Stores the bit pattern, so NaN and -0.0 come back exactly as they were.
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  // Length, then the bytes without a terminator: "hp" becomes 02 00 00 00 68 70.
  void Str(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Raw(text);
  }
  // Moves the buffer out, so this is the last call on a Writer.
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

// Holds only a view: the bytes must outlive the Reader.
class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }

  // A failed read answers 0, which looks like a stored 0; only Ok() tells them apart.
  std::uint8_t U8() { return Need(1) ? bytes_[pos_++] : 0; }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    // Widened before the shift, since a byte promoted to int and shifted by 24 could reach the
    // sign bit.
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    if (!Need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_++]) << (8 * i);
    return v;
  }
  float F32() {
    std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::string Raw(std::size_t size) {
    if (!Need(size)) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
    pos_ += size;
    return text;
  }
  std::string Str() { return Raw(U32()); }

 private:
  // A failure sticks and leaves pos_ where it was: after a U32 with 2 bytes left, even a U8 that
  // would fit fails.
  bool Need(std::size_t size) {
    if (!ok_ || Left() < size) ok_ = false;
    return ok_;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

// One bool field "on" set to true takes 12 bytes: 4 for the count, 6 for the name, 1 for the tag
// and 1 for the value.
void WriteRecord(Writer& w, const SaveRecord& record) {
  w.U32(static_cast<std::uint32_t>(record.Fields().size()));
  for (const auto& [name, value] : record.Fields()) {
    w.Str(name);
    std::visit(
        [&w](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, std::int32_t>) {
            w.U8(kFieldInt);
            w.U32(static_cast<std::uint32_t>(v));
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            w.U8(kFieldInt64);
            w.U64(static_cast<std::uint64_t>(v));
          } else if constexpr (std::is_same_v<T, float>) {
            w.U8(kFieldFloat);
            w.F32(v);
          } else if constexpr (std::is_same_v<T, bool>) {
            w.U8(kFieldBool);
            w.U8(v ? 1 : 0);
          } else {
            // Whatever type the branches above do not name is written as a string, so a new field
            // type needs its own branch and tag, and a case in ReadRecord.
            w.U8(kFieldString);
            w.Str(v);
          }
        },
        value);
  }
}

bool ReadRecord(Reader& r, SaveRecord& record) {
  std::uint32_t fields = r.U32();
  // Checking Ok() on each turn ends the loop soon after the bytes run out, however large the
  // damaged count is.
  for (std::uint32_t f = 0; f < fields && r.Ok(); ++f) {
    std::string name = r.Str();
    switch (r.U8()) {
      case kFieldInt: record.Set(std::move(name), static_cast<std::int32_t>(r.U32())); break;
      case kFieldInt64: record.Set(std::move(name), static_cast<std::int64_t>(r.U64())); break;
      case kFieldFloat: record.Set(std::move(name), r.F32()); break;
      case kFieldBool: record.Set(std::move(name), r.U8() != 0); break;
      case kFieldString: record.Set(std::move(name), r.Str()); break;
      // The size of an unknown field's payload is not known, so the rest of the record cannot be
      // read either.
      default: return false;
    }
  }
  return r.Ok();
}

}  // namespace

const char* TypeName(int type) {
  switch (type) {
    case kInt: return "int";
    case kBool: return "bool";
    case kFloat: return "float";
    case kString: return "string";
    case kIntList: return "list of int";
    case kRecordList:
    case kRecordRows: return "list of records";
    default: return "unknown type";
  }
}

Bytes EncodeInt(std::int32_t v) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(v));
  return w.Take();
}
Bytes EncodeBool(bool v) { return Bytes{static_cast<std::uint8_t>(v ? 1 : 0)}; }
Bytes EncodeFloat(float v) {
  Writer w;
  w.F32(v);
  return w.Take();
}
// No length prefix, unlike a string inside a record: the value's own size marks its end.
Bytes EncodeString(std::string_view v) { return Bytes(v.begin(), v.end()); }
Bytes EncodeIntList(const std::vector<std::int32_t>& list) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (std::int32_t v : list) w.U32(static_cast<std::uint32_t>(v));
  return w.Take();
}
Bytes EncodeRecordList(const std::vector<SaveRecord>& list) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (const SaveRecord& record : list) WriteRecord(w, record);
  return w.Take();
}

Bytes EncodeRecord(const SaveRecord& record) {
  Writer w;
  WriteRecord(w, record);
  return w.Take();
}

bool Decode(const Bytes& bytes, std::int32_t& out) {
  Reader r(bytes);
  out = static_cast<std::int32_t>(r.U32());
  // Leftover bytes are an error too: 5 bytes are not an int. `out` has been overwritten by then,
  // even on failure.
  return r.Ok() && r.AtEnd();
}
bool Decode(const Bytes& bytes, bool& out) {
  // Stricter than a bool inside a record, where any nonzero byte reads as true.
  if (bytes.size() != 1 || bytes[0] > 1) return false;
  out = bytes[0] == 1;
  return true;
}
bool Decode(const Bytes& bytes, float& out) {
  Reader r(bytes);
  out = r.F32();
  return r.Ok() && r.AtEnd();
}
bool Decode(const Bytes& bytes, std::string& out) {
  out.assign(bytes.begin(), bytes.end());
  return true;
}
bool Decode(const Bytes& bytes, std::vector<std::int32_t>& out) {
  Reader r(bytes);
  std::uint32_t count = r.U32();
  // The size must match exactly: a count of 3 needs 12 bytes left. Widening the count first keeps
  // a 64-bit size_t product from wrapping at 32 bits.
  if (!r.Ok() || r.Left() != std::size_t{count} * 4) return false;
  out.clear();
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(static_cast<std::int32_t>(r.U32()));
  return r.Ok();
}
bool Decode(const Bytes& bytes, std::vector<SaveRecord>& out) {
  Reader r(bytes);
  std::uint32_t count = r.U32();
  // Every record takes at least its 4-byte field count: a damaged count cannot make us reserve gigabytes.
  if (!r.Ok() || std::size_t{count} * 4 > r.Left()) return false;
  out.clear();
  out.reserve(count);
  for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
    SaveRecord record;
    if (!ReadRecord(r, record)) return false;
    out.push_back(std::move(record));
  }
  return r.Ok() && r.AtEnd();
}

bool DecodeRecord(const Bytes& bytes, SaveRecord& out) {
  Reader r(bytes);
  // Starts from an empty record so that fields already in `out` do not mix with the decoded ones.
  out = SaveRecord{};
  return ReadRecord(r, out) && r.AtEnd();
}

}  // namespace engine::save_detail
