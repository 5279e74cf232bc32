/*
 * Turns plain values into sealed bytes and back with two keys made from the password. KeysFor
 * comes first: it hands out the Keys cached in the Entry, or derives them and tests the password
 * against a stored check. Seal and Open then share one layout, IV, ciphertext, MAC, and both build
 * the MAC's input with MacInput.
 */
#include "engine/store/SaveSeal.h"

#include "engine/store/Crypto.h"
#include "engine/store/SaveStore.h"

namespace engine::save_detail {
namespace {

constexpr int kKdfIterations = 100000;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kMacSize = 32;
constexpr const char* kPasswordCheckText = "threadlight-save password check";

}  // namespace

SaveStatus KeysFor(Entry& entry, const SaveSettings& settings, std::string_view file, bool create,
                   const Keys*& out) {
  out = nullptr;
  if (settings.password.empty())
    return Status(SaveError::Decrypt, std::string(file) + ": encrypted value and no password is set");
  auto digest = crypto::Sha256(crypto::AsBytes(settings.password));
  // The cache counts only for the password it was derived from; a different password falls through
  // to a new derivation and check.
  if (entry.keys && entry.keys->passwordDigest == digest) {
    out = &*entry.keys;
    return {};
  }
  Bytes salt, check;
  {
    Statement read(entry, "SELECT name, value FROM tl_meta WHERE name IN ('salt', 'check')");
    int rc;
    while ((rc = read.Step()) == SQLITE_ROW) {
      (read.ColumnText(0) == "salt" ? salt : check) = read.ColumnBlob(1);
    }
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "reading the key salt");
  }
  bool fresh = salt.empty();
  if (fresh) {
    if (!create) return Status(SaveError::Decrypt, std::string(file) + ": encrypted value but the file has no key salt");
    salt = crypto::RandomBytes(kSaltSize);
  }
  Bytes material = crypto::Pbkdf2Sha256(settings.password, salt, kKdfIterations, 64);
  Keys keys;
  keys.passwordDigest = digest;
  keys.salt = salt;
  // The 64 derived bytes split evenly, 0 to 31 for encryption and 32 to 63 for the MAC.
  keys.enc.assign(material.begin(), material.begin() + 32);
  keys.mac.assign(material.begin() + 32, material.end());
  // This HMAC of a fixed text is stored beside a new salt and compared on later derivations, so a
  // wrong password shows before a value is opened.
  auto expected = crypto::HmacSha256(keys.mac, crypto::AsBytes(kPasswordCheckText));
  if (fresh) {
    Statement insert(entry, "INSERT OR REPLACE INTO tl_meta VALUES(?, ?)");
    insert.Text(1, "salt");
    insert.Blob(2, salt);
    int rc = insert.Step();
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "writing the key salt");
    Statement insertCheck(entry.db, "INSERT OR REPLACE INTO tl_meta VALUES(?, ?)");
    insertCheck.Text(1, "check");
    insertCheck.Blob(2, Bytes(expected.begin(), expected.end()));
    rc = insertCheck.Step();
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "writing the key salt");
  } else if (!crypto::ConstantTimeEqual(check, expected)) {
    return Status(SaveError::Decrypt, std::string(file) + ": wrong password for the encrypted values");
  }
  // Reached only once the check matched or both rows were written. The caller's pointer leads into
  // entry.keys, so it lasts no longer than those keys.
  entry.keys = std::move(keys);
  out = &*entry.keys;
  return {};
}

namespace {

Bytes MacInput(std::string_view key, int type, std::span<const std::uint8_t> ivAndCipher) {
  // The key name and type are bound in, so a value cannot be moved to another key unnoticed.
  Bytes input(key.begin(), key.end());
  // The zero ends the name: key "ab" with type 1 gives 'a', 'b', 0, 1, then IV and ciphertext.
  input.push_back(0);
  input.push_back(static_cast<std::uint8_t>(type));
  input.insert(input.end(), ivAndCipher.begin(), ivAndCipher.end());
  return input;
}

}  // namespace

Bytes Seal(const Keys& keys, std::string_view key, int type, const Bytes& plain) {
  Bytes sealed = crypto::RandomBytes(crypto::kAesBlockSize);
  // At this point sealed holds just the random IV, so it serves as the IV argument; the ciphertext
  // must be appended afterwards.
  Bytes cipher = *crypto::AesCbcEncrypt(keys.enc, sealed, plain);
  sealed.insert(sealed.end(), cipher.begin(), cipher.end());
  auto mac = crypto::HmacSha256(keys.mac, MacInput(key, type, sealed));
  sealed.insert(sealed.end(), mac.begin(), mac.end());
  return sealed;
}

std::optional<Bytes> Open(const Keys& keys, std::string_view key, int type, const Bytes& sealed) {
  // The minimum is IV, one cipher block and MAC, 16 + 16 + 32 = 64 bytes; without this test, input
  // under 32 bytes would wrap the subtraction below.
  if (sealed.size() < crypto::kAesBlockSize * 2 + kMacSize) return std::nullopt;
  std::span<const std::uint8_t> body(sealed.data(), sealed.size() - kMacSize);
  std::span<const std::uint8_t> mac(sealed.data() + body.size(), kMacSize);
  auto expected = crypto::HmacSha256(keys.mac, MacInput(key, type, body));
  // Checked before decrypting, so bytes that fail the MAC never reach AesCbcDecrypt.
  if (!crypto::ConstantTimeEqual(mac, expected)) return std::nullopt;
  return crypto::AesCbcDecrypt(keys.enc, body.first(crypto::kAesBlockSize), body.subspan(crypto::kAesBlockSize));
}

}  // namespace engine::save_detail
