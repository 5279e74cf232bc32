#pragma once
// Standard primitives on OpenSSL: AES-256-CBC with PKCS#7 padding, SHA-256, HMAC-SHA-256, PBKDF2, Base64.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine::crypto {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

constexpr std::size_t kAesKeySize = 32;
constexpr std::size_t kAesBlockSize = 16;

inline ByteView AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}
inline std::string AsText(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

// Nothing when the key is not 32 bytes or the IV not 16.
std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain);
// Nothing on a wrong key or IV size, a length that is not a whole number of blocks, or bad padding.
std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher);

std::array<std::uint8_t, 32> Sha256(ByteView data);
std::string Sha256Hex(ByteView data);  // lower-case hex
std::array<std::uint8_t, 32> HmacSha256(ByteView key, ByteView data);
// Key stretching for passwords (PBKDF2-HMAC-SHA-256).
Bytes Pbkdf2Sha256(std::string_view password, ByteView salt, int iterations, std::size_t length);

// Cryptographically strong random bytes.
Bytes RandomBytes(std::size_t count);

// Standard alphabet with "=" padding, no line breaks.
std::string Base64Encode(ByteView data);
// Nothing on any character outside the alphabet, wrong padding or a length that is not a multiple of 4.
std::optional<Bytes> Base64Decode(std::string_view text);

// Comparison that takes the same time wherever the first difference is.
bool ConstantTimeEqual(ByteView a, ByteView b);

}  // namespace engine::crypto
