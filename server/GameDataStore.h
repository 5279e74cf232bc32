#pragma once
// Where the server keeps game data: the latest upload per owner (a device, and an account when one is
// given) with a number of previous versions, and the accounts' salted password hashes. SQLite and
// PostgreSQL implement it with the same schema; every call is safe from many threads at once.
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ServerSettings.h"

namespace tlserver {

// A store that could not do its work (disk, connection, constraint); the request answers SERVER_ERROR.
class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct StoredAccount {
  std::vector<std::uint8_t> salt;
  std::vector<std::uint8_t> hash;
  int iterations = 0;
};

struct UploadInfo {
  std::string deviceModel;
  std::string deviceType;
  std::string osType;
};

class GameDataStore {
 public:
  virtual ~GameDataStore() = default;

  // Adds `gameData` as the newest version of every owner in one transaction and drops all but the newest
  // `keptVersions + 1` of each.
  virtual void Save(const std::vector<std::string>& owners, const std::string& gameData, const UploadInfo& info,
                    int keptVersions) = 0;
  // The newest version of the owner; nothing when it has none.
  virtual std::optional<std::string> Load(const std::string& owner) = 0;
  // How many versions the owner has (tests, tools).
  virtual int VersionCount(const std::string& owner) = 0;

  virtual std::optional<StoredAccount> FindAccount(const std::string& email) = 0;
  // False when the account exists already (another request made it first).
  virtual bool CreateAccount(const std::string& email, const StoredAccount& account) = 0;

  // "sqlite <file>" or "postgresql <host/db>" (no password).
  virtual std::string Describe() const = 0;
};

// Opens the store the settings name (creating its schema); throws StoreError when it cannot.
std::unique_ptr<GameDataStore> OpenStore(const ServerSettings& settings);

std::unique_ptr<GameDataStore> OpenSqliteStore(const std::string& file, int connections);
std::unique_ptr<GameDataStore> OpenPostgresStore(const std::string& url, int connections);

}  // namespace tlserver
