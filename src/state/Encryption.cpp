/*
 * Turns text into Base64 cipher text and back. Both directions derive the key from the password in
 * the same way and share one IV, so Decrypt can read what Encrypt wrote under the same password.
 * Failures come back as values: an empty string from Encrypt, nothing from Decrypt.
 */
#include "state/Encryption.h"

#include <array>
#include <cstdint>

#include "engine/store/Crypto.h"

namespace Fernhollow::Library {

namespace crypto = engine::crypto;

namespace {

constexpr std::array<std::uint8_t, crypto::kAesBlockSize> kZeroIv{};

// Well-formed multi-byte sequences (a wrong password almost always fails the padding check already).
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    size_t extra = 0;
    if (c < 0x80) extra = 0;
    else if ((c >> 5) == 0x6) extra = 1;
    else if ((c >> 4) == 0xE) extra = 2;
    else if ((c >> 3) == 0x1E) extra = 3;
    else return false;
    // Stops a sequence cut off by the end of the text: with 2 bytes left and extra 2, the loop
    // below would read one byte too far.
    if (text.size() - i <= extra) return false;
    for (size_t k = 1; k <= extra; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += extra + 1;
  }
  return true;
}

}  // namespace

std::string Encryption::Encrypt(std::string_view myPlainText, std::string_view myPassword) const {
  const auto key = crypto::Sha256(crypto::AsBytes(myPassword));
  auto cipher = crypto::AesCbcEncrypt(key, kZeroIv, crypto::AsBytes(myPlainText));
  // Padding gives even an empty text one cipher block, so an empty result can only mean failure.
  return cipher ? crypto::Base64Encode(*cipher) : std::string();
}

std::optional<std::string> Encryption::Decrypt(std::string_view myEncryptText, std::string_view myPassword) const {
  auto cipher = crypto::Base64Decode(myEncryptText);
  if (!cipher) return std::nullopt;
  const auto key = crypto::Sha256(crypto::AsBytes(myPassword));
  auto plain = crypto::AesCbcDecrypt(key, kZeroIv, *cipher);
  if (!plain) return std::nullopt;
  std::string text = crypto::AsText(*plain);
  if (!IsUtf8(text)) return std::nullopt;
  return text;
}

}  // namespace Fernhollow::Library
