/*
 * Answers the save and load requests of the game-data service. Both take the same path: the body
 * is measured and parsed, Check refuses what may not go on, OpenAccount settles the password when
 * an e-mail is given, and only then is game data written or read. A refusal is an ordinary
 * ResponseData, and a StoreError from the store is logged and answered as SERVER_ERROR. The
 * expected key is made once in the constructor and only read afterwards, while the rate limiter's
 * table changes with requests and is guarded by its own mutex.
 */
#include "GameDataService.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "engine/base/Log.h"
#include "engine/store/Crypto.h"
#include "state/Encryption.h"

namespace tlserver {

using wire::ResultCode;
namespace crypto = engine::crypto;

namespace {

constexpr size_t kMaxIdLength = 256;
constexpr size_t kMaxEmailLength = 320;
constexpr size_t kMaxPasswordLength = 1024;
// The salt is stored with each account, so a new size here touches new accounts only. A new
// kHashBytes would stop existing accounts from opening, since their stored hashes keep the old
// length.
constexpr size_t kSaltBytes = 16;
constexpr size_t kHashBytes = 32;

std::string Lower(std::string_view text) {
  std::string out(text);
  // tolower is undefined for negative values, which a plain char above 127 can be; hence the
  // unsigned char.
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

}  // namespace

// A sliding window per key. With a limit of 2, requests at 0 s and 10 s pass, one at 50 s is
// refused and leaves no trace, and one at 60 s passes because the entry from 0 s has just expired.
bool RateLimiter::Allow(const std::string& key, Clock::time_point now) {
  const auto windowStart = now - std::chrono::minutes(1);
  std::lock_guard lock(mutex_);
  // Now and then the devices that went quiet are forgotten, so the table does not grow with every device.
  if (++sinceSweep_ >= 4096) {
    sinceSweep_ = 0;
    // The sweep runs before `times` is taken below, so it cannot erase the entry that reference
    // points to. A key goes when even its newest request has left the window.
    for (auto it = seen_.begin(); it != seen_.end();)
      it = it->second.empty() || it->second.back() <= windowStart ? seen_.erase(it) : std::next(it);
  }
  auto& times = seen_[key];
  while (!times.empty() && times.front() <= windowStart) times.pop_front();
  if (static_cast<int>(times.size()) >= limit_) return false;
  times.push_back(now);
  return true;
}

// Both references are kept, so the settings and the store must outlive the service. An empty
// service id is refused here because a request with an empty id would match it in Check.
GameDataService::GameDataService(const ServerSettings& settings, GameDataStore& store)
    : settings_(settings), store_(store), limiter_(settings.requestsPerMinute) {
  Fernhollow::Library::Encryption encryption;
  auto keyPassword = encryption.Decrypt(settings.encryptionKey, settings.password);
  if (!keyPassword || settings.keyText.empty() || settings.gameServiceId.empty())
    throw std::runtime_error("the service settings (GAME_SERVICE_ID, ENCRYPTION_KEY, PASSWORD, KEY_TEXT) do not open");
  expectedKey_ = encryption.Encrypt(settings.keyText, *keyPassword);
}

// The prefixes keep the two kinds of owner apart: an AppUUID that reads like an e-mail address
// still names a device.
std::string GameDataService::DeviceOwner(std::string_view appUuid) { return "device:" + std::string(appUuid); }
std::string GameDataService::AccountOwner(std::string_view email) { return "account:" + Lower(email); }

wire::ResponseData GameDataService::Answer(ResultCode code, std::string description, std::string gameData) {
  wire::ResponseData r;
  r.resultCode = code;
  r.Description = std::move(description);
  r.GameData = std::move(gameData);
  return r;
}

std::optional<wire::ResponseData> GameDataService::Check(const Common& r) {
  // The length checks come before the limiter, so an oversized id never becomes a key in its
  // table.
  if (r.AppUUID.empty() || r.AppUUID.size() > kMaxIdLength)
    return Answer(ResultCode::RequestInvalid, "AppUUID is empty or too long");
  if (r.Email.size() > kMaxEmailLength || r.Password.size() > kMaxPasswordLength)
    return Answer(ResultCode::RequestInvalid, "Email or Password is too long");
  // Counted before the key is checked, so requests with a wrong key use up the device's allowance
  // too.
  if (!limiter_.Allow(r.AppUUID)) return Answer(ResultCode::ConnectionOverflow, "too many requests from this device");
  if (r.GameServiceId != settings_.gameServiceId) return Answer(ResultCode::InvalidGameServiceID, "unknown service");
  if (r.KeyID != settings_.keyId) return Answer(ResultCode::InvalidGameServiceAuthID, "unknown key id");
  if (!crypto::ConstantTimeEqual(crypto::AsBytes(r.Key), crypto::AsBytes(expectedKey_)))
    return Answer(ResultCode::InvalidGameServiceAuth, "the key does not match");
  if (!r.Email.empty() && r.Password.empty()) return Answer(ResultCode::InvalidAccount, "the account needs a password");
  return std::nullopt;
}

namespace {

std::vector<std::uint8_t> HashPassword(std::string_view password, const std::vector<std::uint8_t>& salt, int iterations) {
  return crypto::Pbkdf2Sha256(password, salt, iterations, kHashBytes);
}

// True when the password opens the account; with `create`, an unknown account is made with it.
bool OpenAccount(GameDataStore& store, const std::string& email, const std::string& password, bool create,
                 int iterations) {
  auto account = store.FindAccount(email);
  if (!account) {
    if (!create) return false;
    // The hash needs the salt, so it is filled in afterwards.
    StoredAccount fresh{crypto::RandomBytes(kSaltBytes), {}, iterations};
    fresh.hash = HashPassword(password, fresh.salt, iterations);
    if (store.CreateAccount(email, fresh)) return true;
    account = store.FindAccount(email);  // another request made it first
    if (!account) return false;
  }
  // A count of 0 or less cannot give a hash, so such an account stays shut.
  if (account->iterations <= 0) return false;
  // Uses the account's own iteration count, not the current setting, so raising the setting leaves
  // older accounts usable.
  const auto hash = HashPassword(password, account->salt, account->iterations);
  return crypto::ConstantTimeEqual(hash, account->hash);
}

}  // namespace

wire::ResponseData GameDataService::Save(std::string_view body) {
  if (body.size() > settings_.maxBodyBytes) return Answer(ResultCode::RequestInvalid, "the request is too large");
  auto parsed = wire::ParseRequestSaveData(body);
  if (!parsed) return Answer(ResultCode::RequestInvalid, parsed.error);
  const wire::RequestSaveData& r = *parsed.value;
  // Common is filled by position and five of its members are strings, so a swapped pair would
  // still compile.
  if (auto refused = Check({r.GameServiceId, r.AppUUID, r.Email, r.Password, r.Key, r.KeyID})) return *refused;
  // Parsed only to see that it is well formed; the text is stored as it came.
  if (auto container = wire::ParseGameDataContainer(r.GameData); !container)
    return Answer(ResultCode::RequestInvalid, "GameData: " + container.error);
  try {
    std::vector<std::string> owners{DeviceOwner(r.AppUUID)};
    if (!r.Email.empty()) {
      const std::string email = Lower(r.Email);
      // `true` lets the first save with a new e-mail create the account. That is a separate store
      // call, so the account stays even if the save below fails.
      if (!OpenAccount(store_, email, r.Password, true, settings_.passwordIterations))
        return Answer(ResultCode::InvalidAccount, "the account's password does not match");
      owners.push_back(AccountOwner(email));
    }
    store_.Save(owners, r.GameData, {r.deviceInfo.DeviceModel, r.deviceInfo.DeviceType, r.deviceInfo.OSType},
                settings_.keptVersions);
  } catch (const StoreError& e) {
    engine::LogError(std::string("save: ") + e.what());
    return Answer(ResultCode::SERVER_ERROR, "the store failed");
  }
  return Answer(ResultCode::SUCCESS, "saved");
}

wire::ResponseData GameDataService::Load(std::string_view body) {
  if (body.size() > settings_.maxBodyBytes) return Answer(ResultCode::RequestInvalid, "the request is too large");
  auto parsed = wire::ParseRequestLoadData(body);
  if (!parsed) return Answer(ResultCode::RequestInvalid, parsed.error);
  const wire::RequestLoadData& r = *parsed.value;
  if (auto refused = Check({r.GameServiceId, r.AppUUID, r.Email, r.Password, r.Key, r.KeyID})) return *refused;
  try {
    std::string owner = DeviceOwner(r.AppUUID);
    if (!r.Email.empty()) {
      const std::string email = Lower(r.Email);
      // `false` keeps a mistyped e-mail from creating an account. Unknown account and wrong
      // password share one answer, so the reply does not tell which it was.
      if (!OpenAccount(store_, email, r.Password, false, settings_.passwordIterations))
        return Answer(ResultCode::InvalidAccount, "unknown account or wrong password");
      // The account replaces the device as owner; there is no fall back to the device's data when
      // the account has none.
      owner = AccountOwner(email);
    }
    auto data = store_.Load(owner);
    if (!data) return Answer(ResultCode::EmptyGameData, "no game data");
    return Answer(ResultCode::SUCCESS, "loaded", std::move(*data));
  } catch (const StoreError& e) {
    engine::LogError(std::string("load: ") + e.what());
    return Answer(ResultCode::SERVER_ERROR, "the store failed");
  }
}

}  // namespace tlserver
