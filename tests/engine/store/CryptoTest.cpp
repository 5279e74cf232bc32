/*
 * Checks the engine's AES-CBC, SHA-256, HMAC, PBKDF2, Base64, random-byte and comparison functions
 * against published vectors and chosen edge cases. Two helpers turn hex into bytes and bytes into
 * hex, so expected values can be written as text and a mismatch prints readably. The two AES tests
 * share one constant key, IV and plaintext, and no test changes them, so the tests can run in any
 * order.
 */
#include <gtest/gtest.h>

#include "engine/store/Crypto.h"

namespace crypto = engine::crypto;

namespace {

// Two digits make one byte, so "603d" gives 0x60, 0x3d. The i + 1 bound drops an odd last digit,
// and std::stoi throws on a pair such as "zz".
crypto::Bytes Hex(std::string_view hex) {
  crypto::Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string ToHex(crypto::ByteView bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  for (std::uint8_t b : bytes) {
    // The high four bits go first: 0xf5 becomes 'f', then '5'.
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

// NIST SP 800-38A, F.2.5 / F.2.6 (CBC-AES256).
const crypto::Bytes kKey = Hex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
const crypto::Bytes kIv = Hex("000102030405060708090a0b0c0d0e0f");
const crypto::Bytes kPlain = Hex(
    "6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"
    "30c81c46a35ce411e5fbc1191a0a52eff69f2445df4f9b17ad2b417be66c3710");
// Kept as text because one test compares it with ToHex output, while the other turns it back into
// bytes.
const std::string kCipherHex =
    "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d"
    "39f23369a9d9bacfa530e26304231461b2eb05e2c39be9fcda6c19078c6a9d1b";

}  // namespace

TEST(Crypto, AesCbcMatchesTheNistVectorsAndPadsWithPkcs7) {
  auto cipher = crypto::AesCbcEncrypt(kKey, kIv, kPlain);
  ASSERT_TRUE(cipher);
  // The plaintext is 64 bytes, so PKCS#7 adds a fifth block and the result has 80. NIST lists no
  // padding, hence the comparison of just the first 64 bytes below.
  ASSERT_EQ(cipher->size(), kPlain.size() + 16) << "a whole block of padding after full blocks";
  EXPECT_EQ(ToHex(crypto::ByteView(*cipher).first(64)), kCipherHex);
  EXPECT_EQ(crypto::AesCbcDecrypt(kKey, kIv, *cipher), kPlain);

  for (std::size_t size : {0u, 1u, 15u, 16u, 17u, 31u}) {
    crypto::Bytes plain(kPlain.begin(), kPlain.begin() + static_cast<long>(size));
    auto c = crypto::AesCbcEncrypt(kKey, kIv, plain);
    ASSERT_TRUE(c) << size;
    // Padding is at least one byte: 15 bytes give (0 + 1) * 16 = 16, while 16 bytes give (1 + 1) *
    // 16 = 32.
    EXPECT_EQ(c->size(), (size / 16 + 1) * 16) << size;
    EXPECT_EQ(crypto::AesCbcDecrypt(kKey, kIv, *c), plain) << size;
  }
}

TEST(Crypto, AesCbcDecryptRefusesWhatItCannotUnpad) {
  // The NIST ciphertext has no padding: its last plaintext byte 0x10 claims sixteen bytes of padding that
  // are not there.
  EXPECT_FALSE(crypto::AesCbcDecrypt(kKey, kIv, Hex(kCipherHex)));
  // This ciphertext is valid, and each case below spoils one argument, so a refusal can be traced
  // to that argument.
  auto cipher = *crypto::AesCbcEncrypt(kKey, kIv, crypto::AsBytes("hello"));
  struct Case {
    const char* what;
    crypto::Bytes key, iv, data;
  } cases[] = {
      {"empty", kKey, kIv, {}},
      {"not whole blocks", kKey, kIv, crypto::Bytes(cipher.begin(), cipher.end() - 1)},
      {"short key", crypto::Bytes(16, 1), kIv, cipher},
      {"short iv", kKey, crypto::Bytes(8, 1), cipher},
  };
  for (const auto& c : cases) EXPECT_FALSE(crypto::AesCbcDecrypt(c.key, c.iv, c.data)) << c.what;
  // One byte short of a 32-byte key here, and one byte over a 16-byte IV on the next line.
  EXPECT_FALSE(crypto::AesCbcEncrypt(crypto::Bytes(31, 0), kIv, kPlain));
  EXPECT_FALSE(crypto::AesCbcEncrypt(kKey, crypto::Bytes(17, 0), kPlain));
}

TEST(Crypto, HashesMatchKnownAnswers) {
  // FIPS 180-2 examples.
  EXPECT_EQ(crypto::Sha256Hex(crypto::AsBytes("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  EXPECT_EQ(crypto::Sha256Hex(crypto::AsBytes("")), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
  EXPECT_EQ(crypto::Sha256Hex(crypto::AsBytes("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
            "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
  EXPECT_EQ(ToHex(crypto::Sha256(crypto::AsBytes("abc"))), crypto::Sha256Hex(crypto::AsBytes("abc")));
  // RFC 4231 test case 2.
  EXPECT_EQ(ToHex(crypto::HmacSha256(crypto::AsBytes("Jefe"), crypto::AsBytes("what do ya want for nothing?"))),
            "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
  // RFC 7914 section 11.
  EXPECT_EQ(ToHex(crypto::Pbkdf2Sha256("passwd", crypto::AsBytes("salt"), 1, 64)),
            "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
            "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
}

TEST(Crypto, Base64MatchesRfc4648AndRejectsBadInput) {
  // The explicit length 3 keeps the zero byte, where a plain literal would end. Its bytes ff fe 00
  // split into 63, 63, 56, 0, hence "//4A".
  struct Case {
    std::string plain, encoded;
  } cases[] = {{"", ""},           {"f", "Zg=="},         {"fo", "Zm8="},         {"foo", "Zm9v"},
               {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"}, {std::string("\xff\xfe\0", 3), "//4A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(crypto::Base64Encode(crypto::AsBytes(c.plain)), c.encoded) << c.plain;
    auto decoded = crypto::Base64Decode(c.encoded);
    ASSERT_TRUE(decoded) << c.encoded;
    EXPECT_EQ(crypto::AsText(*decoded), c.plain) << c.encoded;
  }
  // "Zh==" and "Zm9=" have the right shape but leave non-zero bits after the last whole byte; the
  // last entry uses the URL alphabet.
  for (const char* bad : {"Zg=", "Z===", "Zm9v!A==", "Zg==Zg==", "Zh==", "Zm9=", "=Zm9", "Zm 9v", "Zm9v\n", "Zm-_"})
    EXPECT_FALSE(crypto::Base64Decode(bad)) << bad;
}

TEST(Crypto, RandomBytesAndComparison) {
  auto a = crypto::RandomBytes(32), b = crypto::RandomBytes(32);
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_TRUE(crypto::ConstantTimeEqual(a, a));
  EXPECT_FALSE(crypto::ConstantTimeEqual(a, b));
  // A shared prefix is not enough: lengths 32 and 31 must compare as unequal.
  EXPECT_FALSE(crypto::ConstantTimeEqual(a, crypto::ByteView(a).first(31)));
}
