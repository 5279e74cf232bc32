#pragma once
// The protocol of the game-data service without the HTTP around it: a request body in, a ResponseData out.
// Checks, in this order: the body (size, JSON, members), the per-device rate, the service id, the key id,
// the key, the account; then stores or loads. Safe from many threads at once.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "GameDataStore.h"
#include "ServerSettings.h"
#include "state/UserGameDataRecords.h"

namespace tlserver {

namespace wire = Fernhollow::API::UserGameData;

// At most `limit` requests per key in any minute.
class RateLimiter {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimiter(int limit) : limit_(limit) {}
  // False when this request goes over the limit (it is not counted then).
  bool Allow(const std::string& key, Clock::time_point now = Clock::now());

 private:
  int limit_;
  std::mutex mutex_;
  std::unordered_map<std::string, std::deque<Clock::time_point>> seen_;
  int sinceSweep_ = 0;
};

class GameDataService {
 public:
  // The expected request key is made once from the settings; throws std::runtime_error when they do not
  // open (a server that cannot check keys does not start).
  GameDataService(const ServerSettings& settings, GameDataStore& store);

  wire::ResponseData Save(std::string_view body);
  wire::ResponseData Load(std::string_view body);

  // Owners in the store: "device:<AppUUID>" and "account:<e-mail, lower case>".
  static std::string DeviceOwner(std::string_view appUuid);
  static std::string AccountOwner(std::string_view email);

 private:
  struct Common {
    std::string GameServiceId, AppUUID, Email, Password, Key;
    int KeyID = 0;
  };
  // Nothing when the request may go on; otherwise its answer.
  std::optional<wire::ResponseData> Check(const Common& request);
  wire::ResponseData Answer(wire::ResultCode code, std::string description, std::string gameData = {});

  const ServerSettings& settings_;
  GameDataStore& store_;
  std::string expectedKey_;
  RateLimiter limiter_;
};

}  // namespace tlserver
