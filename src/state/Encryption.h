#pragma once
// The cipher the game-data service expects for its request key: AES-256-CBC with PKCS#7 padding, the key the
// SHA-256 digest of the password's UTF-8 bytes, a zero initialisation vector, Base64 text. The zero IV makes
// the same text encrypt the same way every time; the service compares keys on that.
#include <optional>
#include <string>
#include <string_view>

namespace Fernhollow::Library {

class Encryption {
 public:
  std::string Encrypt(std::string_view myPlainText, std::string_view myPassword) const;
  // Nothing when the text is not Base64, the password is wrong (bad padding) or the result is not UTF-8.
  std::optional<std::string> Decrypt(std::string_view myEncryptText, std::string_view myPassword) const;
};

}  // namespace Fernhollow::Library
