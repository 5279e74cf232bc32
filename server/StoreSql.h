#pragma once
// The statements both stores run, in the one parameter style both understand ($1, $2: SQLite reads them as
// numbered names). Only the tables' column types differ between the two, so each store keeps its schema.
#include <chrono>
#include <cstdint>

namespace tlserver::sql {

inline constexpr const char* kInsertVersion =
    "INSERT INTO game_data (owner, saved_at, device_model, device_type, os_type, game_data) "
    "VALUES ($1, $2, $3, $4, $5, $6);";
// Keeps the newest $2 rows of the owner $1.
inline constexpr const char* kTrimVersions =
    "DELETE FROM game_data WHERE owner = $1 AND id NOT IN "
    "(SELECT id FROM game_data WHERE owner = $1 ORDER BY id DESC LIMIT $2);";
inline constexpr const char* kLatest = "SELECT game_data FROM game_data WHERE owner = $1 ORDER BY id DESC LIMIT 1;";
inline constexpr const char* kCountVersions = "SELECT COUNT(*) FROM game_data WHERE owner = $1;";
inline constexpr const char* kFindAccount = "SELECT salt, hash, iterations FROM accounts WHERE email = $1;";
inline constexpr const char* kCreateAccount =
    "INSERT INTO accounts (email, salt, hash, iterations, created_at) VALUES ($1, $2, $3, $4, $5) "
    "ON CONFLICT (email) DO NOTHING;";

inline int64_t NowSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace tlserver::sql
