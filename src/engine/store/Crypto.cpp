/*
 * Wraps OpenSSL for AES-256-CBC, SHA-256, HMAC, PBKDF2, random bytes and constant-time comparison,
 * and adds Base64 with a strict decoder of its own. Both AES directions run through one helper.
 * Functions that can reject their input return an empty optional, while a failure to get random
 * bytes throws. No state is kept between calls.
 */
#include "engine/store/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

namespace engine::crypto {
namespace {

using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// Encryption pads up to the next full block, adding a whole block when the input already fits,
// hence the spare block in the buffer. For 20 bytes, Update writes 16 and Final 16, giving 32;
// decrypting those gives 16 and then 4. CBC carries no integrity check, so altered input can still
// decrypt without an error.
std::optional<Bytes> AesCbc(ByteView key, ByteView iv, ByteView input, bool encrypt) {
  if (key.size() != kAesKeySize || iv.size() != kAesBlockSize) return std::nullopt;
  if (!encrypt && (input.empty() || input.size() % kAesBlockSize != 0)) return std::nullopt;
  CipherCtx ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1)
    return std::nullopt;
  Bytes out(input.size() + kAesBlockSize);
  int written = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &written, input.data(), static_cast<int>(input.size())) != 1)
    return std::nullopt;
  int last = 0;
  // Decryption fails here on bad padding.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

}  // namespace

std::optional<Bytes> AesCbcEncrypt(ByteView key, ByteView iv, ByteView plain) {
  return AesCbc(key, iv, plain, true);
}

std::optional<Bytes> AesCbcDecrypt(ByteView key, ByteView iv, ByteView cipher) {
  return AesCbc(key, iv, cipher, false);
}

std::array<std::uint8_t, 32> Sha256(ByteView data) {
  std::array<std::uint8_t, 32> digest{};
  unsigned int length = 0;
  EVP_Digest(data.data(), data.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return digest;
}

std::string Sha256Hex(ByteView data) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t b : Sha256(data)) {
    // High half first: 0xA7 becomes "a7", and the whole digest 64 characters.
    text += kHex[b >> 4];
    text += kHex[b & 15];
  }
  return text;
}

std::array<std::uint8_t, 32> HmacSha256(ByteView key, ByteView data) {
  std::array<std::uint8_t, 32> mac{};
  unsigned int length = 0;
  // An empty view may hold a null pointer, which OpenSSL can read as no key given. This byte
  // supplies a real address while the length passed stays 0.
  static const std::uint8_t kEmpty = 0;
  HMAC(EVP_sha256(), key.empty() ? &kEmpty : key.data(), static_cast<int>(key.size()), data.data(), data.size(),
       mac.data(), &length);
  return mac;
}

Bytes Pbkdf2Sha256(std::string_view password, ByteView salt, int iterations, std::size_t length) {
  Bytes out(length);
  PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt.data(), static_cast<int>(salt.size()),
                    iterations, EVP_sha256(), static_cast<int>(length), out.data());
  return out;
}

Bytes RandomBytes(std::size_t count) {
  Bytes out(count);
  // Throwing keeps a caller from using the zero-filled buffer as if it were random.
  if (count > 0 && RAND_bytes(out.data(), static_cast<int>(count)) != 1)
    throw std::runtime_error("no random bytes from the system");
  return out;
}

std::string Base64Encode(ByteView data) {
  // Four characters for each started group of 3 bytes: 4 bytes give 4 * (6 / 3) = 8.
  // EVP_EncodeBlock also writes a closing zero, which lands on the string's own terminator and is
  // not in the returned count.
  std::string text(4 * ((data.size() + 2) / 3), '\0');
  int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()), data.data(),
                                static_cast<int>(data.size()));
  text.resize(static_cast<std::size_t>(written));
  return text;
}

// Accepts only padded text without whitespace, and empty text gives empty bytes. '=' counts as
// padding only at the end of the last group; elsewhere value() returns -1 and the decode fails.
std::optional<Bytes> Base64Decode(std::string_view text) {
  auto value = [](char c) -> int {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
  };
  if (text.size() % 4 != 0) return std::nullopt;
  Bytes out;
  out.reserve(text.size() / 4 * 3);
  for (std::size_t i = 0; i < text.size(); i += 4) {
    bool lastGroup = i + 4 == text.size();
    int pad = 0;
    if (lastGroup) {
      if (text[i + 3] == '=') ++pad;
      if (text[i + 2] == '=') {
        if (pad == 0) return std::nullopt;  // "xx=y"
        ++pad;
      }
    }
    std::uint32_t group = 0;
    for (int j = 0; j < 4; ++j) {
      int v = 0;
      if (j < 4 - pad) {
        v = value(text[i + j]);
        if (v < 0) return std::nullopt;
      }
      // Four 6-bit values make 24 bits, with padding as zeros. "TQ==" gives 19 and 16, so group is
      // 0x4D0000 and one byte, 0x4D, comes out. "TR==" gives 0x4D1000 and is refused below.
      group = (group << 6) | static_cast<std::uint32_t>(v);
    }
    // Bits under the padding must be zero, or two texts would decode to the same bytes.
    if ((pad == 1 && (group & 0xFF) != 0) || (pad == 2 && (group & 0xFFFF) != 0)) return std::nullopt;
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    if (pad < 2) out.push_back(static_cast<std::uint8_t>(group >> 8));
    if (pad < 1) out.push_back(static_cast<std::uint8_t>(group));
  }
  return out;
}

bool ConstantTimeEqual(ByteView a, ByteView b) {
  // Sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both views. Its time
  // does not depend on where they differ, unlike memcmp, which suits checking a MAC.
  return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace engine::crypto
