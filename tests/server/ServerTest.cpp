// threadlight-server on SQLite, spoken to over loopback HTTP: save and load, the refusals and their result
// codes, the body limit, the per-device rate, kept versions, accounts, the fault switch, a restart, and a log
// that holds no secret.
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "ServerFixture.h"

namespace server_test {
namespace {

TEST_F(ServerTest, SavedGameDataComesBackForItsDeviceAndNotForAnother) {
  Start();
  EXPECT_NE(server_->FirstLine().find("(sqlite "), std::string::npos) << server_->FirstLine();
  const auto data = SomeData(7);
  auto saved = Save(SaveRequest("device-a", data));
  ASSERT_EQ(saved.resultCode, ResultCode::SUCCESS) << saved.Description;
  auto loaded = Load(LoadRequest("device-a"));
  ASSERT_EQ(loaded.resultCode, ResultCode::SUCCESS) << loaded.Description;
  auto container = wire::ParseGameDataContainer(loaded.GameData);
  ASSERT_TRUE(container) << container.error;
  EXPECT_EQ(*container.value, data);
  EXPECT_EQ(Load(LoadRequest("device-b")).resultCode, ResultCode::EmptyGameData);

  // Kept across a restart on the same folder.
  server_->Stop();
  Start();
  EXPECT_EQ(Load(LoadRequest("device-a")).GameData, loaded.GameData);
}

TEST_F(ServerTest, RequestsThatFailACheckAreRefusedWithTheirCode) {
  Start();
  const std::string key = config_.BuildRequestKey().value_or("");
  struct Case {
    const char* name;
    std::function<void(wire::RequestSaveData&)> change;
    ResultCode expected;
  };
  const Case cases[] = {
      {"other service", [](auto& r) { r.GameServiceId = "another-game"; }, ResultCode::InvalidGameServiceID},
      {"other key id", [](auto& r) { r.KeyID = 18; }, ResultCode::InvalidGameServiceAuthID},
      {"wrong key", [](auto& r) { r.Key[3] = r.Key[3] == 'A' ? 'B' : 'A'; }, ResultCode::InvalidGameServiceAuth},
      {"empty key", [](auto& r) { r.Key.clear(); }, ResultCode::InvalidGameServiceAuth},
      {"no device", [](auto& r) { r.AppUUID.clear(); }, ResultCode::RequestInvalid},
      {"game data not JSON", [](auto& r) { r.GameData = "not json"; }, ResultCode::RequestInvalid},
      {"byte out of range", [](auto& r) { r.GameData = R"({"autoSavedData":[1,256]})"; }, ResultCode::RequestInvalid},
      {"account without password", [](auto& r) { r.Email = "a@b.c"; }, ResultCode::InvalidAccount},
  };
  for (const Case& c : cases) {
    auto request = SaveRequest("device-checks", SomeData(1));
    c.change(request);
    EXPECT_EQ(Save(request).resultCode, c.expected) << c.name;
  }
  EXPECT_EQ(Load(LoadRequest("device-checks")).resultCode, ResultCode::EmptyGameData);

  // Bodies that are not records at all.
  const std::pair<const char*, std::string> bodies[] = {
      {"empty", ""},
      {"not JSON", "{\"GameServiceId\":"},
      {"an array", "[1,2,3]"},
      {"missing member", R"({"GameServiceId":"threadlight","AppUUID":"x"})"},
      {"mistyped member", R"({"GameServiceId":"threadlight","AppUUID":"x","Email":"","Password":"","Key":"k","KeyID":"17","DeviceInfo":{"DeviceModel":"","DeviceType":"","OSType":""}})"},
  };
  for (const auto& [name, body] : bodies) {
    EXPECT_EQ(Call("load", body).resultCode, ResultCode::RequestInvalid) << name;
    EXPECT_EQ(Call("save", body).resultCode, ResultCode::RequestInvalid) << name;
  }
}

TEST_F(ServerTest, ABodyOverTheLimitIsRefusedAsInvalid) {
  Start();
  // Just under the limit passes the size check (and fails as JSON); one byte more is refused unread.
  const size_t limit = 8 * 1024 * 1024;
  auto atLimit = Call("save", std::string(limit, ' '));
  EXPECT_EQ(atLimit.resultCode, ResultCode::RequestInvalid);
  EXPECT_EQ(atLimit.Description, "not JSON");
  auto over = Call("save", std::string(limit + 1, ' '));
  EXPECT_EQ(over.resultCode, ResultCode::RequestInvalid);
  EXPECT_EQ(over.Description, "the request is too large");
  // The server goes on serving.
  EXPECT_EQ(Save(SaveRequest("device-after", SomeData(2))).resultCode, ResultCode::SUCCESS);
}

TEST_F(ServerTest, ADeviceOverItsRequestsPerMinuteIsToldConnectionOverflow) {
  Start({"--requests-per-minute", "4"});
  for (int i = 0; i < 4; ++i) EXPECT_EQ(Load(LoadRequest("busy")).resultCode, ResultCode::EmptyGameData) << i;
  EXPECT_EQ(Load(LoadRequest("busy")).resultCode, ResultCode::ConnectionOverflow);
  EXPECT_EQ(Save(SaveRequest("busy", SomeData(3))).resultCode, ResultCode::ConnectionOverflow);
  EXPECT_EQ(Load(LoadRequest("calm")).resultCode, ResultCode::EmptyGameData);
}

int CountVersions(const std::string& file, const std::string& owner) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM game_data WHERE owner = ?", -1, &stmt, nullptr);
  sqlite3_bind_text(stmt, 1, owner.c_str(), -1, SQLITE_TRANSIENT);
  const int count = sqlite3_step(stmt) == SQLITE_ROW ? sqlite3_column_int(stmt, 0) : -1;
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

TEST_F(ServerTest, TheLatestUploadAndAFixedNumberOfPreviousOnesAreKept) {
  Start({"--kept-versions", "2", "--requests-per-minute", "100"});
  for (std::uint8_t i = 0; i < 6; ++i) ASSERT_EQ(Save(SaveRequest("versions", SomeData(i))).resultCode, ResultCode::SUCCESS);
  auto loaded = Load(LoadRequest("versions"));
  EXPECT_EQ(*wire::ParseGameDataContainer(loaded.GameData).value, SomeData(5));
  EXPECT_EQ(CountVersions(folder_ + "/data/game-data.sqlite3", "device:versions"), 3);
}

TEST_F(ServerTest, AnAccountOpensWithItsPasswordFromAnyDeviceAndKeepsOnlyASaltedHash) {
  Start();
  auto first = SaveRequest("phone", SomeData(9));
  first.Email = "Reader@Example.org";
  first.Password = "correct horse battery";
  ASSERT_EQ(Save(first).resultCode, ResultCode::SUCCESS);

  auto other = LoadRequest("tablet");
  other.Email = "reader@example.org";
  other.Password = "correct horse battery";
  auto loaded = Load(other);
  ASSERT_EQ(loaded.resultCode, ResultCode::SUCCESS);
  EXPECT_EQ(*wire::ParseGameDataContainer(loaded.GameData).value, SomeData(9));
  other.Password = "wrong";
  EXPECT_EQ(Load(other).resultCode, ResultCode::InvalidAccount);
  auto wrongSave = SaveRequest("phone", SomeData(10));
  wrongSave.Email = "reader@example.org";
  wrongSave.Password = "wrong";
  EXPECT_EQ(Save(wrongSave).resultCode, ResultCode::InvalidAccount);
  other.Email = "nobody@example.org";
  EXPECT_EQ(Load(other).resultCode, ResultCode::InvalidAccount);

  // The store holds no password text.
  server_->Stop();
  for (const char* file : {"/data/game-data.sqlite3", "/data/game-data.sqlite3-wal"}) {
    std::ifstream in(folder_ + file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str().find("correct horse"), std::string::npos) << file;
  }
}

TEST_F(ServerTest, TheFaultSwitchAnswersEveryRequestWithItsStatus) {
  Start({"--fault-status", "500"});
  auto res = Post("save", wire::ToJson(SaveRequest("faulty", SomeData(4))));
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 500);
}

TEST_F(ServerTest, TheLogNamesEveryRequestButNoKeyPasswordOrBody) {
  Start();
  auto request = SaveRequest("logged-device", SomeData(5));
  request.Email = "log@example.org";
  request.Password = "secret-password-text";
  ASSERT_EQ(Save(request).resultCode, ResultCode::SUCCESS);
  Call("load", "{\"broken\":");
  server_->Stop();
  const std::string log = server_->Log();
  EXPECT_NE(log.find("save SUCCESS"), std::string::npos) << log;
  EXPECT_NE(log.find("load RequestInvalid"), std::string::npos) << log;
  for (const std::string& secret : {request.Key, request.Password, config_.PASSWORD, config_.ENCRYPTION_KEY,
                                    std::string("log@example.org"), std::string("logged-device"),
                                    std::string("{\"broken\":"), request.GameData.substr(0, 20)})
    EXPECT_EQ(log.find(secret), std::string::npos) << secret;
}

// The promotion window's link buttons fetch their pictures from here.
TEST_F(ServerTest, PromotionPicturesAreServedFromTheirFolderAndNothingOutsideIt) {
  Start();  // the default folder: the build's Resources/Atlas/GameLink
  httplib::Client client("127.0.0.1", server_->Port());
  std::ifstream shipped(std::string(TL_BUILD_DIR) + "/Resources/Atlas/GameLink/quillmere.png", std::ios::binary);
  ASSERT_TRUE(shipped) << "the build has no promotion picture quillmere.png";
  const std::string bytes((std::istreambuf_iterator<char>(shipped)), std::istreambuf_iterator<char>());
  auto res = client.Get("/gamelink/quillmere.png");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, bytes);

  // Another folder, and names that try to leave it.
  server_.reset();
  std::filesystem::create_directories(folder_ + "/pictures");
  std::ofstream(folder_ + "/pictures/a.png") << "picture";
  std::ofstream(folder_ + "/secret.txt") << "secret";
  Start({"--pictures", folder_ + "/pictures"});
  httplib::Client other("127.0.0.1", server_->Port());
  auto a = other.Get("/gamelink/a.png");
  ASSERT_TRUE(a);
  EXPECT_EQ(a->status, 200);
  EXPECT_EQ(a->body, "picture");
  for (const char* path : {"/gamelink/quillmere.png", "/gamelink/../secret.txt", "/gamelink/%2e%2e/secret.txt",
                           "/gamelink/..%2fsecret.txt"}) {
    auto refused = other.Get(path);
    ASSERT_TRUE(refused) << path;
    EXPECT_NE(refused->status, 200) << path;
    EXPECT_EQ(refused->body.find("secret"), std::string::npos) << path;
  }
}

TEST_F(ServerTest, SettingsThatDoNotOpenTheKeyStopTheServerAtStart) {
  folder_ = FreshFolder("tl-server");
  std::ofstream(folder_ + "/bad.json") << R"({"GAME_SERVICE_ID":"threadlight","ENCRYPTION_KEY":"AAAA","PASSWORD":"x","KEY_TEXT":"y"})";
  testsupport::ServerProcess bad(folder_, {"--settings", folder_ + "/bad.json"});
  EXPECT_FALSE(bad.Running());
  bad.Stop();
  EXPECT_NE(bad.Log().find("do not open"), std::string::npos) << bad.Log();
}

}  // namespace
}  // namespace server_test
