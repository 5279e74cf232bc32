#pragma once
// The settings of threadlight-server: the service's identity and request key (the same values the game is
// built with), where it listens, where it stores, its limits, and the fault switches tests use. Read from a
// JSON settings file; the command line overrides single values.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace tlserver {

struct ServerSettings {
  // The service.
  std::string gameServiceId;
  int keyId = 17;
  std::string encryptionKey;  // the request key's password, encrypted with `password`
  std::string password;
  std::string keyText;  // the text the request key encrypts

  // Where it listens; port 0 picks a free one (printed at start).
  std::string listen = "127.0.0.1";
  int port = 8787;
  int threads = 16;
  // TLS when both are set.
  std::string certFile;
  std::string keyFile;

  // Storage: empty or a sqlite: address means SQLite in `dataDir` ("game-data.sqlite3"); a postgresql:// or
  // postgres:// address (libpq's connection URL) means PostgreSQL.
  std::string database;
  std::string dataDir = ".";

  // The promotion list's pictures, served under /gamelink/<name>.png; empty: the game's Resources
  // (Atlas/GameLink) beside the binary, as in the build and the installed tree; no folder there, no route.
  std::string picturesDir;

  // Limits.
  std::size_t maxBodyBytes = 8 * 1024 * 1024;
  int requestsPerMinute = 30;  // per device
  int keptVersions = 5;        // previous versions kept beside the latest
  int passwordIterations = 120000;

  // Fault switches (tests): answer every request with this HTTP status; wait this long before answering.
  int faultStatus = 0;
  int faultDelayMs = 0;

  // From the file's JSON text; nothing, with the reason (never a value), when malformed.
  static std::optional<ServerSettings> FromJson(std::string_view json, std::string* why);
  static std::optional<ServerSettings> FromFile(const std::string& path, std::string* why);

  bool Tls() const { return !certFile.empty() && !keyFile.empty(); }
  bool UsesPostgres() const;
};

}  // namespace tlserver
