// threadlight-server on PostgreSQL, in a throwaway cluster: the same protocol as on SQLite, and two server
// processes sharing one database as they would behind a load balancer.
#include <libpq-fe.h>

#include "ServerFixture.h"
#include "support/PostgresCluster.h"

namespace server_test {
namespace {

class PostgresTest : public ServerTest {
 protected:
  static void SetUpTestSuite() { cluster_ = new testsupport::PostgresCluster(); }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    if (!cluster_->Available()) GTEST_SKIP() << cluster_->Why();
    // Every test starts from empty tables.
    PGconn* c = PQconnectdb(cluster_->Url().c_str());
    ASSERT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
    PQclear(PQexec(c, "SET client_min_messages = warning; DROP TABLE IF EXISTS game_data; DROP TABLE IF EXISTS accounts;"));
    PQfinish(c);
  }

  void StartOnPostgres(std::vector<std::string> args = {}) {
    args.insert(args.begin(), {"--database", cluster_->Url()});
    Start(std::move(args));
  }

  static int CountVersions(const std::string& owner) {
    PGconn* c = PQconnectdb(cluster_->Url().c_str());
    const char* values[] = {owner.c_str()};
    PGresult* r = PQexecParams(c, "SELECT COUNT(*) FROM game_data WHERE owner = $1", 1, nullptr, values, nullptr,
                               nullptr, 0);
    const int count = PQresultStatus(r) == PGRES_TUPLES_OK ? std::atoi(PQgetvalue(r, 0, 0)) : -1;
    PQclear(r);
    PQfinish(c);
    return count;
  }

  static testsupport::PostgresCluster* cluster_;
};

testsupport::PostgresCluster* PostgresTest::cluster_ = nullptr;

TEST_F(PostgresTest, SavesLoadsKeepsVersionsAndRefusesAsOnSqlite) {
  StartOnPostgres({"--kept-versions", "2", "--requests-per-minute", "100"});
  EXPECT_NE(server_->FirstLine().find("(postgresql 127.0.0.1:"), std::string::npos) << server_->FirstLine();
  EXPECT_EQ(server_->FirstLine().find("threadlight@"), std::string::npos);  // the address, not the user
  EXPECT_EQ(Load(LoadRequest("pg-device")).resultCode, ResultCode::EmptyGameData);
  for (std::uint8_t i = 0; i < 5; ++i) ASSERT_EQ(Save(SaveRequest("pg-device", SomeData(i))).resultCode, ResultCode::SUCCESS);
  auto loaded = Load(LoadRequest("pg-device"));
  ASSERT_EQ(loaded.resultCode, ResultCode::SUCCESS);
  EXPECT_EQ(*wire::ParseGameDataContainer(loaded.GameData).value, SomeData(4));
  EXPECT_EQ(CountVersions("device:pg-device"), 3);

  auto wrongKey = SaveRequest("pg-device", SomeData(9));
  wrongKey.Key = "AAAA";
  EXPECT_EQ(Save(wrongKey).resultCode, ResultCode::InvalidGameServiceAuth);
  EXPECT_EQ(Call("save", "{").resultCode, ResultCode::RequestInvalid);

  auto account = SaveRequest("pg-phone", SomeData(7));
  account.Email = "pg@example.org";
  account.Password = "pg password";
  ASSERT_EQ(Save(account).resultCode, ResultCode::SUCCESS);
  auto other = LoadRequest("pg-tablet");
  other.Email = "PG@example.org";
  other.Password = "pg password";
  EXPECT_EQ(*wire::ParseGameDataContainer(Load(other).GameData).value, SomeData(7));
  other.Password = "not it";
  EXPECT_EQ(Load(other).resultCode, ResultCode::InvalidAccount);
}

TEST_F(PostgresTest, TwoServersOnOneDatabaseServeTheSameDevices) {
  // Started together: the schema is made once, under a lock.
  folder_ = FreshFolder("tl-server");
  testsupport::ServerProcess first(folder_ + "/a", {"--database", cluster_->Url()});
  testsupport::ServerProcess second(folder_ + "/b", {"--database", cluster_->Url()});
  ASSERT_TRUE(first.Running()) << first.Log();
  ASSERT_TRUE(second.Running()) << second.Log();
  const auto post = [](int port, const std::string& endpoint, const std::string& body) {
    httplib::Client client("127.0.0.1", port);
    auto res = client.Post(("/v1/userGameData/" + endpoint + "/").c_str(), body, "application/json");
    return res ? wire::ParseResponseData(res->body) : wire::Parsed<wire::ResponseData>{};
  };
  for (int i = 0; i < 20; ++i) {
    const std::string device = "shared-" + std::to_string(i);
    auto saved = post((i % 2 ? first : second).Port(), "save", wire::ToJson(SaveRequest(device, SomeData(i))));
    ASSERT_TRUE(saved);
    ASSERT_EQ(saved.value->resultCode, ResultCode::SUCCESS) << saved.value->Description;
    auto loaded = post((i % 2 ? second : first).Port(), "load", wire::ToJson(LoadRequest(device)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*wire::ParseGameDataContainer(loaded.value->GameData).value, SomeData(static_cast<std::uint8_t>(i)));
  }
}

TEST_F(PostgresTest, ADatabaseThatCannotBeReachedStopsTheServerAtStartWithoutItsPassword) {
  folder_ = FreshFolder("tl-server");
  testsupport::ServerProcess bad(folder_, {"--database", "postgresql://threadlight:s3cret-pw@127.0.0.1:1/postgres"});
  EXPECT_FALSE(bad.Running());
  bad.Stop();
  EXPECT_NE(bad.Log().find("postgresql connect"), std::string::npos) << bad.Log();
  EXPECT_EQ(bad.Log().find("s3cret-pw"), std::string::npos);
}

}  // namespace
}  // namespace server_test
