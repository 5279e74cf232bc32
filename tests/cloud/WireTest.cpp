// The protocol's pieces without a network: the cipher against vectors made with the openssl tool, the request
// key, the records' member names and order, the game data's shape, and the service address rule.
#include <gtest/gtest.h>

#include "state/ApiConfig.h"
#include "state/Encryption.h"
#include "state/UserGameDataRecords.h"

namespace cloud_test {
namespace {

namespace wire = Fernhollow::API::UserGameData;
using Fernhollow::API::ApiConfig;
using Fernhollow::Library::Encryption;

// printf %s TEXT | openssl enc -aes-256-cbc -K $(printf %s PASSWORD | sha256sum) -iv 0...0 | base64
TEST(EncryptionTest, MatchesTheServicesCipherAndOpensOnlyWithItsPassword) {
  Encryption e;
  // The 36 characters of text are padded to 48 bytes, three cipher blocks, which makes 64 base64
  // characters.
  const std::string cipher = "o/mjFSEPp+6gDWEatn99VDecfNDh3S4jWD9KoQl+qf/lD7coyJL7CMl321fW6TR+";
  // A fixed result can be expected because the starting vector is constant: the same text and
  // password give the same cipher each time.
  EXPECT_EQ(e.Encrypt("threadlight-development-key-password", "threadlight-development-password"), cipher);
  EXPECT_EQ(e.Decrypt(cipher, "threadlight-development-password"), "threadlight-development-key-password");
  // A wrong password, text that is not base64 and an empty cipher all end in nullopt, so a caller
  // has a single failure to test for.
  EXPECT_EQ(e.Decrypt(cipher, "another password"), std::nullopt);
  EXPECT_EQ(e.Decrypt("not base64!", "threadlight-development-password"), std::nullopt);
  EXPECT_EQ(e.Decrypt("", "threadlight-development-password"), std::nullopt);
  // UTF-8 text both ways, and the empty text (one block of padding).
  EXPECT_EQ(e.Decrypt(e.Encrypt("설정 设置", "비밀"), "비밀"), "설정 设置");
  // Empty text still fills one block of 16 padding bytes, and 16 bytes are 24 base64 characters.
  EXPECT_EQ(e.Encrypt("", "x").size(), 24u);
  // An empty result is a success and differs from nullopt, so callers must test the optional and
  // not the string's length.
  EXPECT_EQ(e.Decrypt(e.Encrypt("", "x"), "x"), "");
}

TEST(ApiConfigTest, TheRequestKeyIsTheKeyTextEncryptedWithTheOpenedPassword) {
  // ENCRYPTION_KEY is the cipher from the test above, so PASSWORD opens it to a known text. That
  // text is in turn the password under which KEY_TEXT is encrypted.
  auto config = ApiConfig::FromJson(R"({"URL":"http://127.0.0.1:8787/","GAME_SERVICE_ID":"threadlight",
      "ENCRYPTION_KEY":"o/mjFSEPp+6gDWEatn99VDecfNDh3S4jWD9KoQl+qf/lD7coyJL7CMl321fW6TR+",
      "PASSWORD":"threadlight-development-password","KEY_TEXT":"threadlight-development-request"})");
  ASSERT_TRUE(config);
  EXPECT_EQ(config->BuildRequestKey(), "mi8xuHjBhgidlwXgiKg3JleQ0OEyEpN4wIvuZviXMhM=");
  // The slash that ends URL is not doubled when the path is added.
  EXPECT_EQ(config->SaveUrl(), "http://127.0.0.1:8787/v1/userGameData/save/");
  EXPECT_EQ(config->LoadUrl(), "http://127.0.0.1:8787/v1/userGameData/load/");
  // The JSON names no time-out, so this is the default.
  EXPECT_DOUBLE_EQ(config->REQUEST_TIMEOUT_SECONDS, 20.0);
  config->PASSWORD = "wrong";
  // The key is worked out from the current members at each call, so a password changed after
  // loading takes effect, and one that cannot open ENCRYPTION_KEY gives no key.
  EXPECT_EQ(config->BuildRequestKey(), std::nullopt);

  std::string why;
  EXPECT_FALSE(ApiConfig::FromJson(R"({"URL":"x"})", &why));
  // URL is present in this text, so the reason names the next required member.
  EXPECT_EQ(why, "GAME_SERVICE_ID is missing or not a string");
  EXPECT_FALSE(ApiConfig::FromJson("[]", &why));
}

TEST(ApiConfigTest, PlainHttpIsAllowedOnlyToThisMachine) {
  const std::pair<const char*, bool> cases[] = {
      {"https://saves.example.com", true},      {"https://10.0.0.5:8443/api", true},
      {"http://127.0.0.1:8787", true},          {"http://localhost", true},
      {"http://[::1]:8787", true},              {"http://127.1.2.3", true},
      {"http://saves.example.com", false},      {"http://127.0.0.1.example.com", false},
      {"http://10.0.0.5", false},               {"ftp://127.0.0.1", false},
      {"http://127.0.0.1@evil.example", false}, {"", false},
      {"HTTPS://SAVES.EXAMPLE.COM", true},      {"http://", false},
  };
  // The rule looks at the whole host and not at how the address begins. A loopback number that
  // goes on as a longer domain name is refused, and so is one before an @, where it is only the
  // user part. With https the host does not matter, the scheme may be in capitals, and other
  // schemes are refused even for loopback.
  for (const auto& [url, allowed] : cases) {
    ApiConfig c;
    c.URL = url;
    EXPECT_EQ(c.UrlAllowed(), allowed) << url;
  }
}

TEST(RecordsTest, RequestsCarryTheirMembersInTheServicesOrder) {
  wire::RequestSaveData save;
  save.GameServiceId = "g";
  save.AppUUID = "u";
  save.GameData = "{}";
  save.Key = "k";
  save.KeyID = 17;
  save.deviceInfo = {"m", "t", "o"};
  // The whole text is compared, so a member that is moved, renamed or left out fails the test.
  // GameData travels as a quoted string that itself holds JSON, not as a nested object.
  EXPECT_EQ(wire::ToJson(save),
            R"({"GameServiceId":"g","AppUUID":"u","Email":"","Password":"","GameData":"{}","Key":"k","KeyID":17,)"
            R"("DeviceInfo":{"DeviceModel":"m","DeviceType":"t","OSType":"o"}})");
  wire::RequestLoadData load;
  load.KeyID = 17;
  // Unset strings are written as empty ones and not dropped, and a load request has no GameData
  // member.
  EXPECT_EQ(wire::ToJson(load),
            R"({"GameServiceId":"","AppUUID":"","Email":"","Password":"","Key":"","KeyID":17,)"
            R"("DeviceInfo":{"DeviceModel":"","DeviceType":"","OSType":""}})");
  auto back = wire::ParseRequestSaveData(wire::ToJson(save));
  ASSERT_TRUE(back);
  EXPECT_EQ(back.value->GameData, "{}");
  EXPECT_EQ(back.value->deviceInfo.OSType, "o");
}

TEST(RecordsTest, GameDataIsThreeArraysOfBytes) {
  wire::GameDataContainer c{{0, 1, 255}, {}, {}};
  EXPECT_EQ(wire::ToJson(c), R"({"autoSavedData":[0,1,255],"chapterInitialData":[],"collectibleItemData":[]})");
  // A missing array reads as empty, but one that is present with the wrong type or content refuses
  // the whole container, as the cases below show.
  auto absent = wire::ParseGameDataContainer(R"({"autoSavedData":[5]})");
  ASSERT_TRUE(absent);
  EXPECT_EQ(absent.value->autoSavedData, std::vector<std::uint8_t>{5});
  EXPECT_TRUE(absent.value->collectibleItemData.empty());
  const char* refused[] = {R"({"autoSavedData":[256]})", R"({"autoSavedData":[-1]})", R"({"autoSavedData":[1.5]})",
                           R"({"autoSavedData":["1"]})", R"({"autoSavedData":{}})", "[]", "garbage"};
  // Each element must be a whole number from 0 to 255. 256 and -1 are refused and not wrapped into
  // a byte, and a number in quotes does not count.
  for (const char* text : refused) EXPECT_FALSE(wire::ParseGameDataContainer(text)) << text;
}

TEST(RecordsTest, AnswersNeedAResultCodeAndMapUnknownCodes) {
  // A null GameData is accepted, as in an answer that has nothing to hand over, while a number in
  // its place is refused further down.
  auto ok = wire::ParseResponseData(R"({"ResultCode":1,"Description":"none","GameData":null})");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok.value->resultCode, wire::ResultCode::EmptyGameData);
  EXPECT_EQ(wire::ResultCodeName(ok.value->resultCode), "EmptyGameData");
  // A code this side does not know still parses, as UNKNOWN_ERROR, so the caller gets a result to
  // show and not a parse failure.
  EXPECT_EQ(wire::ParseResponseData(R"({"ResultCode":42})").value->resultCode, wire::ResultCode::UNKNOWN_ERROR);
  EXPECT_FALSE(wire::ParseResponseData(R"({"Description":"x"})"));
  EXPECT_FALSE(wire::ParseResponseData(R"({"ResultCode":0,"GameData":5})"));
  EXPECT_EQ(wire::ResultCodeName(wire::ResultCode::NETWORK_ERROR), "NETWORK_ERROR");
}

}  // namespace
}  // namespace cloud_test
