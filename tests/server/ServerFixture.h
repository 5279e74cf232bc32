#pragma once
// A threadlight-server on loopback in a fresh temporary folder, and well-formed requests made with the game's
// own shipped settings (so the two default settings files are checked against each other).
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>

#include "state/ApiConfig.h"
#include "state/UserGameDataRecords.h"
#include "support/CloudSettings.h"
#include "support/ServerProcess.h"

namespace server_test {

namespace wire = Fernhollow::API::UserGameData;
using Fernhollow::API::ApiConfig;
using wire::ResultCode;

inline ApiConfig ShippedGameSettings() {
  ApiConfig config = testsupport::ShippedGameSettings();
  EXPECT_FALSE(config.GAME_SERVICE_ID.empty()) << "the shipped service settings do not read";
  return config;
}

using testsupport::FreshFolder;

class ServerTest : public ::testing::Test {
 protected:
  void TearDown() override {
    server_.reset();
    std::error_code error;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
  }

  void Start(std::vector<std::string> args = {}) {
    if (folder_.empty()) folder_ = FreshFolder("tl-server");
    server_ = std::make_unique<testsupport::ServerProcess>(folder_, std::move(args));
    ASSERT_TRUE(server_->Running()) << server_->Log();
  }

  wire::RequestSaveData SaveRequest(const std::string& device, const wire::GameDataContainer& data) const {
    wire::RequestSaveData r;
    r.GameServiceId = config_.GAME_SERVICE_ID;
    r.AppUUID = device;
    r.GameData = wire::ToJson(data);
    r.Key = config_.BuildRequestKey().value_or("");
    r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
    r.deviceInfo = {"test model", "test device", "TestOS 1"};
    return r;
  }
  wire::RequestLoadData LoadRequest(const std::string& device) const {
    wire::RequestLoadData r;
    r.GameServiceId = config_.GAME_SERVICE_ID;
    r.AppUUID = device;
    r.Key = config_.BuildRequestKey().value_or("");
    r.KeyID = ApiConfig::ENCRYPTION_KEY_ID;
    r.deviceInfo = {"test model", "test device", "TestOS 1"};
    return r;
  }

  // The raw answer to a POST of `body`.
  httplib::Result Post(const std::string& endpoint, const std::string& body) {
    httplib::Client client("127.0.0.1", server_->Port());
    client.set_read_timeout(30, 0);
    return client.Post(("/v1/userGameData/" + endpoint + "/").c_str(), body, "application/json");
  }
  // The ResponseData of a 200 answer (UNKNOWN_ERROR with the reason in Description otherwise).
  wire::ResponseData Call(const std::string& endpoint, const std::string& body) {
    auto res = Post(endpoint, body);
    wire::ResponseData out;
    if (!res || res->status != 200) {
      out.Description = res ? "status " + std::to_string(res->status) : "no answer";
      return out;
    }
    auto parsed = wire::ParseResponseData(res->body);
    if (!parsed) out.Description = "unparsable answer: " + parsed.error;
    return parsed ? *parsed.value : out;
  }
  wire::ResponseData Save(const wire::RequestSaveData& r) { return Call("save", wire::ToJson(r)); }
  wire::ResponseData Load(const wire::RequestLoadData& r) { return Call("load", wire::ToJson(r)); }

  std::string folder_;
  ApiConfig config_ = ShippedGameSettings();
  std::unique_ptr<testsupport::ServerProcess> server_;
};

inline wire::GameDataContainer SomeData(std::uint8_t seed, size_t size = 64) {
  wire::GameDataContainer c;
  for (size_t i = 0; i < size; ++i) c.autoSavedData.push_back(static_cast<std::uint8_t>(seed + i));
  for (size_t i = 0; i < size / 2; ++i) c.collectibleItemData.push_back(static_cast<std::uint8_t>(seed * 3 + i));
  return c;
}

}  // namespace server_test
