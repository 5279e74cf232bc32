// The PostgreSQL store, for many server processes behind a load balancer: the same tables as the SQLite
// store, a pool of libpq connections, every statement with its values passed as parameters.
#include <libpq-fe.h>

#include <chrono>
#include <cstring>

#include "ConnectionPool.h"
#include "GameDataStore.h"
#include "StoreSql.h"

namespace tlserver {

namespace {

// IF NOT EXISTS lets every server start run this. An owner has one row per version, so `owner` is
// not unique, and the growing `id` gives the versions their order.
const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS accounts (
  email TEXT PRIMARY KEY,
  salt BYTEA NOT NULL,
  hash BYTEA NOT NULL,
  iterations INTEGER NOT NULL,
  created_at BIGINT NOT NULL
);
CREATE TABLE IF NOT EXISTS game_data (
  id BIGSERIAL PRIMARY KEY,
  owner TEXT NOT NULL,
  saved_at BIGINT NOT NULL,
  device_model TEXT NOT NULL,
  device_type TEXT NOT NULL,
  os_type TEXT NOT NULL,
  game_data TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS game_data_owner ON game_data (owner, id);
)sql";

// One result, cleared when it goes; a failed statement throws.
class Result {
 public:
  // Takes ownership of `result`. The destructor does not run when a constructor throws, so the
  // failure path clears the result itself, after copying the message that lives in it. A null
  // result counts as a failure, with the connection's message.
  Result(PGconn* conn, PGresult* result) : result_(result) {
    const ExecStatusType status = PQresultStatus(result);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
      std::string why = PQresultErrorMessage(result);
      if (why.empty()) why = PQerrorMessage(conn);
      PQclear(result);
      result_ = nullptr;
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw StoreError("postgresql: " + why);
    }
  }
  ~Result() { PQclear(result_); }
  // A copy would clear the same PGresult twice. Run and Guarded can still return a Result because
  // it is built directly in the caller's place.
  Result(const Result&) = delete;
  Result& operator=(const Result&) = delete;

  int Rows() const { return PQntuples(result_); }
  std::string Text(int row, int column) const {
    return std::string(PQgetvalue(result_, row, column), static_cast<size_t>(PQgetlength(result_, row, column)));
  }
  // Only for results asked for in binary; in text format a BYTEA column arrives as escaped
  // characters.
  std::vector<std::uint8_t> Bytes(int row, int column) const {
    const auto* p = reinterpret_cast<const std::uint8_t*>(PQgetvalue(result_, row, column));
    return {p, p + PQgetlength(result_, row, column)};
  }
  long long Affected() const { return std::atoll(PQcmdTuples(result_)); }

 private:
  PGresult* result_;
};

// A statement's parameters; text unless marked binary.
struct Params {
  // The two vectors run in parallel, one entry per parameter, and the order of the calls is the
  // order of $1, $2 and so on.
  std::vector<std::string> values;
  std::vector<int> binary;
  Params& Text(std::string v) {
    values.push_back(std::move(v));
    binary.push_back(0);
    return *this;
  }
  Params& Bytes(const std::vector<std::uint8_t>& v) {
    values.emplace_back(v.begin(), v.end());
    binary.push_back(1);
    return *this;
  }
};

// `values` only borrows pointers into `params`, which lives until PQexecParams returns. libpq uses
// the lengths for binary values and reads text up to its terminating zero. `binaryResult` holds
// for all columns at once.
Result Run(PGconn* conn, const char* sql, const Params& params = {}, bool binaryResult = false) {
  std::vector<const char*> values;
  std::vector<int> lengths;
  for (const std::string& v : params.values) {
    values.push_back(v.data());
    lengths.push_back(static_cast<int>(v.size()));
  }
  return Result(conn, PQexecParams(conn, sql, static_cast<int>(values.size()), nullptr, values.data(), lengths.data(),
                                   params.binary.data(), binaryResult ? 1 : 0));
}

class PostgresStore : public GameDataStore {
 public:
  PostgresStore(std::string url, int connections)
      : url_(std::move(url)), pool_(connections, [this] { return Connect(); }, [](PGconn* c) { PQfinish(c); }) {
    // Connecting here makes a bad address fail at construction, not at the first request. Until
    // Adopt, this constructor owns the connection and must close it on failure.
    PGconn* first = Connect();
    const char* host = PQhost(first);
    described_ = std::string(host && *host ? host : "local") + ":" + PQport(first) + "/" + PQdb(first);
    try {
      // Several servers may start at once: the schema is made under one lock.
      Run(first, "SELECT pg_advisory_lock(7316001);");
      // PQexec because the schema is several statements and PQexecParams takes one. The unnamed
      // Result is there to throw on failure.
      Result(first, PQexec(first, kSchema));
      Run(first, "SELECT pg_advisory_unlock(7316001);");
    } catch (...) {
      // Ending the session also frees the advisory lock if the schema failed before the unlock.
      PQfinish(first);
      throw;
    }
    // Adopt counts it towards the pool's size, so with a size of 1 no other connection is opened.
    pool_.Adopt(first);
  }

  void Save(const std::vector<std::string>& owners, const std::string& gameData, const UploadInfo& info,
            int keptVersions) override {
    Lease lease(pool_);
    // A transaction belongs to its connection, so each statement up to COMMIT must use this one.
    PGconn* c = lease.connection;
    Run(c, "BEGIN;");
    try {
      for (const std::string& owner : owners) {
        Run(c, sql::kInsertVersion,
            Params().Text(owner).Text(std::to_string(sql::NowSeconds())).Text(info.deviceModel).Text(info.deviceType)
                .Text(info.osType).Text(gameData));
        // With keptVersions 3 the limit is 4: the row just inserted and three before it.
        Run(c, sql::kTrimVersions, Params().Text(owner).Text(std::to_string(keptVersions + 1)));
      }
      Run(c, "COMMIT;");
    } catch (...) {
      // Goes round Run so that a failed rollback cannot replace the first error. Without a
      // rollback the connection would go back to the pool inside an aborted transaction, which
      // refuses further statements.
      PQclear(PQexec(c, "ROLLBACK;"));
      CheckHealth(lease.connection);
      throw;
    }
  }

  std::optional<std::string> Load(const std::string& owner) override {
    Lease lease(pool_);
    Result r = Guarded(lease, [&] {
      return Run(lease.connection, sql::kLatest,
                 Params().Text(owner));
    });
    if (r.Rows() == 0) return std::nullopt;
    return r.Text(0, 0);
  }

  int VersionCount(const std::string& owner) override {
    Lease lease(pool_);
    Result r = Guarded(lease, [&] {
      return Run(lease.connection, sql::kCountVersions, Params().Text(owner));
    });
    // Row 0 is read unchecked, so the statement must always return a row.
    return std::atoi(r.Text(0, 0).c_str());
  }

  std::optional<StoredAccount> FindAccount(const std::string& email) override {
    Lease lease(pool_);
    Result r = Guarded(lease, [&] {
      return Run(lease.connection, sql::kFindAccount, Params().Text(email),
                 true);
    });
    if (r.Rows() == 0) return std::nullopt;
    StoredAccount account{r.Bytes(0, 0), r.Bytes(0, 1), 0};
    // Binary results: a 4-byte big-endian integer.
    const std::vector<std::uint8_t> n = r.Bytes(0, 2);
    // Bytes 00 01 86 A0 give 65536 + 34304 + 160 = 100000. The column must stay a 4-byte INTEGER:
    // at another width iterations stays 0, and OpenAccount refuses the account.
    if (n.size() == 4) account.iterations = static_cast<int>((n[0] << 24) | (n[1] << 16) | (n[2] << 8) | n[3]);
    return account;
  }

  bool CreateAccount(const std::string& email, const StoredAccount& account) override {
    Lease lease(pool_);
    Result r = Guarded(lease, [&] {
      return Run(lease.connection, sql::kCreateAccount,
                 Params().Text(email).Bytes(account.salt).Bytes(account.hash).Text(std::to_string(account.iterations))
                     .Text(std::to_string(sql::NowSeconds())));
    });
    // No row added means false, and OpenAccount then looks the account up again; a failed
    // statement throws instead.
    return r.Affected() > 0;
  }

  std::string Describe() const override {
    // The address without its password: host, port and database as libpq parsed them.
    return "postgresql " + described_;
  }

 private:
  PGconn* Connect() {
    PGconn* conn = PQconnectdb(url_.c_str());
    if (!conn || PQstatus(conn) != CONNECTION_OK) {
      std::string why = conn ? PQerrorMessage(conn) : "out of memory";
      // A failed attempt still returns an object to be freed, and its message must be copied
      // first. PQfinish ignores null.
      PQfinish(conn);
      while (!why.empty() && (why.back() == '\n' || why.back() == ' ')) why.pop_back();
      throw StoreError("postgresql connect: " + why);
    }
    return conn;
  }

  using Lease = ConnectionPool<PGconn*>::Lease;

  // A connection that broke is made again before it is handed out next.
  static void CheckHealth(PGconn* conn) {
    // PQreset reconnects within the same PGconn, so the lease's pointer stays valid. If that fails
    // too, the next statement throws and leads back here.
    if (PQstatus(conn) != CONNECTION_OK) PQreset(conn);
  }

  // For single statements outside a transaction. The failed statement is not retried; the reset
  // happens while the lease still holds the connection, so no other thread can be using it.
  template <class F>
  Result Guarded(Lease& lease, F&& run) {
    try {
      return run();
    } catch (const StoreError&) {
      CheckHealth(lease.connection);
      throw;
    }
  }

  // Declared before `pool_`, whose opener reads it through Connect for each new connection.
  std::string url_;
  ConnectionPool<PGconn*> pool_;
  std::string described_;
};

}  // namespace

std::unique_ptr<GameDataStore> OpenPostgresStore(const std::string& url, int connections) {
  return std::make_unique<PostgresStore>(url, connections);
}

}  // namespace tlserver
