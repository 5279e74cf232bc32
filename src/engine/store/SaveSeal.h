#pragma once
// Encryption of stored values: keys derived from the password and the file's salt, values sealed with
// AES-256-CBC and an HMAC that binds the key name and type.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/store/SaveCodec.h"

namespace engine::save_detail {

struct Entry;

struct Keys {
  std::array<std::uint8_t, 32> passwordDigest{};
  Bytes salt;
  Bytes enc;
  Bytes mac;
};

// Keys derived from the password and the file's salt, kept with the open database so the slow derivation
// runs once per file. `create` adds a salt and a password check to a file that has none (inside the
// caller's transaction).
SaveStatus KeysFor(Entry& entry, const SaveSettings& settings, std::string_view file, bool create, const Keys*& out);

Bytes Seal(const Keys& keys, std::string_view key, int type, const Bytes& plain);
// Nothing when the value was changed, moved to another key or sealed with other keys.
std::optional<Bytes> Open(const Keys& keys, std::string_view key, int type, const Bytes& sealed);

}  // namespace engine::save_detail
