// The SQLite store: one database file in WAL mode with full synchronisation (a commit that returned is on
// disk), a connection per worker taken from a small pool, writes serialised by SQLite's own lock.
#include <sqlite3.h>

#include <chrono>
#include <filesystem>

#include "ConnectionPool.h"
#include "GameDataStore.h"
#include "StoreSql.h"

namespace tlserver {

namespace {

// AUTOINCREMENT never reuses an id, so a higher id means a later save. The latest and trim queries
// order by id, which keeps them right when two saves share a second or the clock steps back. The
// index on (owner, id) serves those lookups.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  email TEXT PRIMARY KEY,
  salt BLOB NOT NULL,
  hash BLOB NOT NULL,
  iterations INTEGER NOT NULL,
  created_at INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS game_data (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  owner TEXT NOT NULL,
  saved_at INTEGER NOT NULL,
  device_model TEXT NOT NULL,
  device_type TEXT NOT NULL,
  os_type TEXT NOT NULL,
  game_data TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS game_data_owner ON game_data (owner, id);
)sql";

// Owns one prepared statement and turns SQLite errors from prepare and step into StoreError.
// Parameters count from 1, result columns from 0. Declare it after the Lease, so that it is
// finalized before the connection goes back to the pool.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : db_(db) {
    // A throw here skips the destructor, but a failed prepare leaves stmt_ null, so nothing leaks.
    if (sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr) != SQLITE_OK) Fail("prepare");
  }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int i, const std::string& text) {
    // SQLITE_TRANSIENT makes SQLite copy the bytes, so the argument may be gone by the time Step
    // runs.
    sqlite3_bind_text(stmt_, i, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int i, int64_t value) {
    sqlite3_bind_int64(stmt_, i, value);
    return *this;
  }
  Statement& BindBlob(int i, const std::vector<std::uint8_t>& bytes) {
    sqlite3_bind_blob(stmt_, i, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
    return *this;
  }
  // True while there is a row.
  bool Step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail("step");
    return false;
  }
  std::string Text(int column) {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, column));
    // The length is asked for after the text, so it counts the bytes of that same UTF-8 form, and
    // embedded zero bytes survive. SQL NULL becomes an empty string.
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(stmt_, column))) : std::string();
  }
  std::vector<std::uint8_t> Blob(int column) {
    const auto* p = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, column));
    // SQLite returns a null pointer for a zero-length blob as well as for NULL; both become an
    // empty vector.
    return p ? std::vector<std::uint8_t>(p, p + sqlite3_column_bytes(stmt_, column)) : std::vector<std::uint8_t>();
  }
  int64_t Int(int column) { return sqlite3_column_int64(stmt_, column); }

 private:
  [[noreturn]] void Fail(const char* what) {
    throw StoreError(std::string("sqlite ") + what + ": " + sqlite3_errmsg(db_));
  }
  sqlite3* db_;
  sqlite3_stmt* stmt_ = nullptr;
};

void Exec(sqlite3* db, const char* sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
    // Copied before the free, because SQLite allocated the message.
    std::string text = error ? error : "unknown error";
    sqlite3_free(error);
    throw StoreError("sqlite: " + text);
  }
}

class SqliteStore : public GameDataStore {
 public:
  SqliteStore(std::string file, int connections)
      : file_(std::move(file)), pool_(connections, [this] { return Open(); }, [](sqlite3* db) { sqlite3_close(db); }) {
    sqlite3* first = Open();
    try {
      Exec(first, "PRAGMA journal_mode=WAL;");
      Exec(first, kSchema);
    } catch (...) {
      sqlite3_close(first);
      throw;
    }
    pool_.Adopt(first);
  }

  void Save(const std::vector<std::string>& owners, const std::string& gameData, const UploadInfo& info,
            int keptVersions) override {
    Lease lease(pool_);
    sqlite3* db = lease.connection;
    // IMMEDIATE takes the write lock up front, so waiting for another writer happens here rather
    // than midway. It stands outside the try because a failed BEGIN leaves nothing to roll back.
    Exec(db, "BEGIN IMMEDIATE;");
    try {
      // All owners share one transaction: either each gets the new version or none does.
      for (const std::string& owner : owners) {
        Statement insert(db, sql::kInsertVersion);
        insert.Bind(1, owner).Bind(2, sql::NowSeconds()).Bind(3, info.deviceModel).Bind(4, info.deviceType)
            .Bind(5, info.osType).Bind(6, gameData);
        insert.Step();
        Statement trim(db, sql::kTrimVersions);
        // The extra one is the row just inserted: keptVersions 5 keeps 6 rows, and 0 keeps only
        // the latest. Widening before adding avoids int overflow.
        trim.Bind(1, owner).Bind(2, static_cast<int64_t>(keptVersions) + 1);
        trim.Step();
      }
      Exec(db, "COMMIT;");
    } catch (...) {
      // Calls SQLite directly instead of Exec, so a failing rollback cannot replace the exception
      // being rethrown.
      sqlite3_exec(db, "ROLLBACK;", nullptr, nullptr, nullptr);
      throw;
    }
  }

  std::optional<std::string> Load(const std::string& owner) override {
    Lease lease(pool_);
    Statement select(lease.connection, sql::kLatest);
    select.Bind(1, owner);
    if (!select.Step()) return std::nullopt;
    return select.Text(0);
  }

  int VersionCount(const std::string& owner) override {
    Lease lease(pool_);
    Statement count(lease.connection, sql::kCountVersions);
    count.Bind(1, owner);
    // COUNT(*) yields exactly one row even for an unknown owner, so the result of Step needs no
    // check. The count includes the latest version.
    count.Step();
    return static_cast<int>(count.Int(0));
  }

  std::optional<StoredAccount> FindAccount(const std::string& email) override {
    Lease lease(pool_);
    Statement select(lease.connection, sql::kFindAccount);
    select.Bind(1, email);
    if (!select.Step()) return std::nullopt;
    // The column order follows kFindAccount: salt, hash, iterations.
    return StoredAccount{select.Blob(0), select.Blob(1), static_cast<int>(select.Int(2))};
  }

  bool CreateAccount(const std::string& email, const StoredAccount& account) override {
    Lease lease(pool_);
    Statement insert(lease.connection, sql::kCreateAccount);
    insert.Bind(1, email).BindBlob(2, account.salt).BindBlob(3, account.hash).Bind(4, account.iterations)
        .Bind(5, sql::NowSeconds());
    insert.Step();
    // An email already present makes the insert do nothing, without an error, so zero changed rows
    // means the account existed and was left as it was. The count belongs to this connection, so
    // it must be read before the lease ends.
    return sqlite3_changes(lease.connection) > 0;
  }

  std::string Describe() const override { return "sqlite " + file_; }

 private:
  sqlite3* Open() {
    sqlite3* db = nullptr;
    // NOMUTEX drops SQLite's own locking of the connection, so two threads must not use one at the
    // same time; each operation holds a Lease for its whole length.
    const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                                   nullptr);
    if (rc != SQLITE_OK) {
      // A failed open usually still returns a handle, which carries the message and has to be
      // closed.
      std::string why = db ? sqlite3_errmsg(db) : "out of memory";
      sqlite3_close(db);
      throw StoreError("sqlite open " + file_ + ": " + why);
    }
    // Set before the first statements so that they too wait up to 10 seconds for a lock instead of
    // failing at once.
    sqlite3_busy_timeout(db, 10000);
    try {
      // A commit is on disk when it returns; the first statement also proves the file is a database.
      Exec(db, "PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;");
      Exec(db, "SELECT count(*) FROM sqlite_master;");
    } catch (...) {
      sqlite3_close(db);
      throw;
    }
    return db;
  }

  using Lease = ConnectionPool<sqlite3*>::Lease;

  // Declared before pool_ because the pool's opener reads it through Open; it is built first and
  // destroyed last.
  std::string file_;
  ConnectionPool<sqlite3*> pool_;
};

}  // namespace

std::unique_ptr<GameDataStore> OpenSqliteStore(const std::string& file, int connections) {
  return std::make_unique<SqliteStore>(file, connections);
}

std::unique_ptr<GameDataStore> OpenStore(const ServerSettings& settings) {
  if (settings.UsesPostgres()) return OpenPostgresStore(settings.database, settings.threads);
  std::string file = settings.database;
  // "sqlite:/tmp/a.db" becomes "/tmp/a.db", a path without the prefix is used as it is, and
  // "sqlite:" alone falls through to the default file.
  if (file.starts_with("sqlite:")) file = file.substr(7);
  if (file.empty()) {
    std::error_code error;
    // The error is not examined here: if the folder is still missing, opening the file throws a
    // StoreError that names the path.
    std::filesystem::create_directories(settings.dataDir, error);
    file = (std::filesystem::path(settings.dataDir) / "game-data.sqlite3").string();
  }
  return OpenSqliteStore(file, settings.threads);
}

}  // namespace tlserver
