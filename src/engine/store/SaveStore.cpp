#include "engine/store/SaveStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataFolder.h"

namespace engine::save_detail {

using namespace store_detail;

std::optional<FileStamp> StampOf(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  FileStamp s;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  s.mtime = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  s.ctime = std::int64_t{st.st_ctim.tv_sec} * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

void FinalizeStatements(Entry& entry) {
  for (auto& [sql, stmt] : entry.statements) sqlite3_finalize(stmt);
  entry.statements.clear();
}

KeptGeneration::~KeptGeneration() {
  for (auto& [sql, stmt] : statements) sqlite3_finalize(stmt);
  sqlite3_close(db);
}

void Change::Merge(const Change& other) {
  commit = std::max(commit, other.commit);
  wide = wide || other.wide;
  keys.insert(other.keys.begin(), other.keys.end());
  for (const auto& [key, from] : other.rowsFrom) {
    auto [it, added] = rowsFrom.emplace(key, from);
    if (!added) it->second = std::min(it->second, from);
  }
}

SaveStatus Status(SaveError error, std::string message) { return SaveStatus{error, std::move(message)}; }

// A failure of SQLite itself: damaged files are "not a save file", everything else is the disk's.
SaveStatus SqliteFailure(sqlite3* db, int rc, std::string_view file, std::string_view doing) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
    return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (" + reason + ")");
  return Status(SaveError::Io, std::string(file) + ": " + std::string(doing) + " failed: " + reason);
}

bool Exec(sqlite3* db, const char* sql, int* rcOut) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rcOut) *rcOut = rc;
  return rc == SQLITE_OK;
}

void RemoveSidecars(const std::string& path) {
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
}

// ---- open databases ----

// The open database of `path`, or nothing with the reason in `status` (Missing when there is no file).
Entry* Store::Acquire(const std::string& path, std::string_view file, SaveStatus& status) {
  Release(path);
  std::optional<FileStamp> stamp = StampOf(path);
  auto it = open_.find(path);
  if (!stamp) {
    if (it != open_.end()) Drop(path, Close::Discard);
    status = Status(SaveError::Missing, std::string(file) + ": no such save file");
    return nullptr;
  }
  if (it != open_.end()) {
    if (it->second.stamp == *stamp) {
      if (it->second.db) return &it->second;
      status = it->second.broken;
      return nullptr;
    }
    // Changed behind our back, by something other than SQLite (we hold the file's lock): the journal
    // describes the old contents and replaying it onto the new ones would garble them.
    Drop(path, Close::Discard);
  }
  Entry entry;
  status = OpenExisting(path, file, stamp->size, entry.db);
  entry.broken = status;
  entry.stamp = StampOf(path).value_or(*stamp);
  if (!status.Ok()) LogError(status.message);
  Entry& slot = open_[path] = std::move(entry);
  return slot.db ? &slot : nullptr;
}

// Call after a write: checkpoints change the main file, and that must not look like a foreign change.
void Store::Restamp(const std::string& path) {
  auto it = open_.find(path);
  if (it == open_.end()) return;
  if (auto stamp = StampOf(path)) it->second.stamp = *stamp;
}

void Store::Release(const std::string& path) {
  for (auto& [main, entry] : open_) {
    if (!entry.rotated) continue;
    Entry::Rotated& rotated = *entry.rotated;
    for (std::size_t i = 0; i < rotated.kept.size() && i < rotated.paths.size(); ++i)
      if (rotated.kept[i] && rotated.paths[i] == path) rotated.kept[i].reset();
  }
}

void Store::Drop(const std::string& path, Close how) {
  Release(path);
  auto it = open_.find(path);
  if (it == open_.end()) return;
  FinalizeStatements(it->second);
  if (sqlite3* db = it->second.db) {
    if (how == Close::Discard) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    if (how == Close::Discard) RemoveSidecars(path);
  }
  open_.erase(it);
}

// Leaves the main file self-contained: a healthy file's journal is folded in and the database closed.
// Anything beside a file that is not a save file is garbage and goes.
void Store::Settle(const std::string& path, std::string_view file) {
  Release(path);
  if (!StampOf(path)) return;
  if (!IsOpen(path) && !HasJournal(path)) {
    open_.erase(path);  // already self-contained: no need to open it
    return;
  }
  SaveStatus status;
  if (Acquire(path, file, status)) {
    Drop(path, Close::Clean);
  } else {
    open_.erase(path);
    if (status.error == SaveError::NotASaveFile) RemoveSidecars(path);
  }
}

// Folds the journal in but keeps the database open (copies and raw reads).
void Store::Checkpoint(const std::string& path, std::string_view file) {
  Release(path);
  if (!IsOpen(path) && !HasJournal(path)) return;
  SaveStatus status;
  Entry* entry = Acquire(path, file, status);
  if (!entry) return;
  sqlite3_wal_checkpoint_v2(entry->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  Restamp(path);
}

bool Store::IsOpen(const std::string& path) const {
  auto it = open_.find(path);
  return it != open_.end() && it->second.db != nullptr;
}

// A journal beside a file that is not open is what a crash left: committed data not yet in the file.
bool Store::HasJournal(const std::string& path) {
  auto stamp = StampOf(path + "-wal");
  return stamp && stamp->size > 0;
}

void Store::CloseAll() {
  for (auto& [path, entry] : open_) {
    FinalizeStatements(entry);
    if (entry.db) sqlite3_close(entry.db);
  }
  open_.clear();
  clearedFolders.clear();
}

SaveStatus Store::OpenExisting(const std::string& path, std::string_view file, off_t size, sqlite3*& out) {
  out = nullptr;
  if (size == 0) return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (empty file)");
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    SaveStatus status = SqliteFailure(db, rc, file, "open");
    sqlite3_close(db);
    return status;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // The game is the only user of its files; holding the lock spares a lock round trip per transaction
  // and keeps the journal index in memory.
  Exec(db, "PRAGMA locking_mode=EXCLUSIVE");
  SaveStatus status = Probe(db, file);
  if (status.Ok()) {
    // Each commit costs one fsync of the journal; a crash loses nothing that was committed.
    if (!Exec(db, "PRAGMA journal_mode=WAL", &rc) || !Exec(db, "PRAGMA synchronous=FULL", &rc))
      status = SqliteFailure(db, rc, file, "setting the journal");
  }
  if (!status.Ok()) {
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    return status;
  }
  out = db;
  return {};
}

// A real query: opening succeeds on any garbage, the first statement is what fails.
SaveStatus Store::Probe(sqlite3* db, std::string_view file) {
  {
    Statement format(db, "SELECT value FROM tl_meta WHERE name = 'format'");
    if (!format.Prepared()) {
      int rc = format.PrepareCode();
      if ((rc & 0xFF) == SQLITE_ERROR)
        return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (" + sqlite3_errmsg(db) + ")");
      return SqliteFailure(db, rc, file, "reading");
    }
    int rc = format.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return SqliteFailure(db, rc, file, "reading");
    if (rc == SQLITE_DONE || format.ColumnText(0) != kFormatName)
      return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (unknown format)");
  }
  {
    Statement version(db, "SELECT value FROM tl_meta WHERE name = 'version'");
    if (version.Prepared() && version.Step() == SQLITE_ROW && version.ColumnInt(0) > kFormatVersion)
      return Status(SaveError::NotASaveFile,
                    std::string(file) + ": not a save file (made by a newer version of the game)");
  }
  {
    Statement values(db, "SELECT type, encrypted, value FROM tl_values LIMIT 0");
    if (!values.Prepared())
      return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (" + sqlite3_errmsg(db) + ")");
  }
  // A truncated or damaged body fails here, before any value is trusted.
  Statement check(db, "PRAGMA quick_check");
  if (!check.Prepared()) return SqliteFailure(db, check.PrepareCode(), file, "checking");
  int rc = check.Step();
  if (rc != SQLITE_ROW) return SqliteFailure(db, rc, file, "checking");
  std::string verdict = check.ColumnText(0);
  // The check lists every fault on lines of its own; the first says enough.
  if (verdict.rfind("*** ", 0) == 0 && verdict.find('\n') != std::string::npos)
    verdict.erase(0, verdict.find('\n') + 1);
  verdict = verdict.substr(0, std::min(verdict.find('\n'), std::size_t{200}));
  if (verdict != "ok") return Status(SaveError::NotASaveFile, std::string(file) + ": damaged save file (" + verdict + ")");
  return {};
}

// Builds the database beside the target, with its first contents written by `fill`, and renames it into
// place: a crash during creation leaves either no file or the file with those contents.
SaveStatus Store::Create(const std::string& path, std::string_view file, const std::function<SaveStatus(Entry&)>& fill) {
  RemoveSidecars(path);  // a journal left by a deleted file must not be replayed into the new one
  std::string temp = path + ".new" + std::to_string(::getpid());
  ::unlink(temp.c_str());
  RemoveSidecars(temp);
  ::unlink((temp + "-journal").c_str());
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  SaveStatus status;
  if (rc != SQLITE_OK) {
    status = SqliteFailure(db, rc, file, "creating");
  } else {
    // Small pages: a commit of a small value then writes about one disk block to the journal.
    // Version 1 until the file holds a rows list: older games still read it.
    std::string sql = "PRAGMA page_size=1024;"
                      "PRAGMA application_id=" + std::to_string(kApplicationId) +
                      ";"
                      "BEGIN;"
                      "CREATE TABLE tl_meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                      "CREATE TABLE tl_values(key TEXT PRIMARY KEY, type INTEGER NOT NULL,"
                      " encrypted INTEGER NOT NULL, value BLOB NOT NULL);"
                      "INSERT INTO tl_meta VALUES('format', '" +
                      kFormatName + "'), ('version', 1" +
                      ");"
                      "COMMIT;"
                      "PRAGMA journal_mode=WAL;";
    if (!Exec(db, sql.c_str(), &rc)) status = SqliteFailure(db, rc, file, "creating");
  }
  if (status.Ok()) {
    Entry fresh;
    fresh.db = db;
    status = fill(fresh);
    FinalizeStatements(fresh);
  }
  sqlite3_close(db);  // folds the journal into the file
  if (status.Ok()) {
    std::string error;
    if (!SyncFile(temp) || ::rename(temp.c_str(), path.c_str()) != 0 || !SyncFolder(ParentFolder(path)))
      status = Status(SaveError::Io, std::string(file) + ": creating failed: " + std::strerror(errno));
  }
  if (!status.Ok()) {
    ::unlink(temp.c_str());
    RemoveSidecars(temp);
    LogError(status.message);
  }
  return status;
}

Store& TheStore() {
  static Store store;
  return store;
}

// ---- operations ----

std::optional<std::string> Resolve(std::string_view file, const SaveSettings& settings, bool forWrite,
                                   SaveStatus& status) {
  std::string folder = settings.Folder();
  if (file.empty()) {
    status = Status(SaveError::Io, "save file: empty file name");
    return std::nullopt;
  }
  auto path = JoinConfined(folder, file, "save file");
  if (!path) {
    status = Status(SaveError::Io, "save file: refused name " + std::string(file));
    return std::nullopt;
  }
  if (forWrite && !EnsureFolder(ParentFolder(*path))) {
    status = Status(SaveError::Io, std::string(file) + ": cannot create the folder " + ParentFolder(*path));
    return std::nullopt;
  }
  return path;
}

bool ResolveMove(std::string_view from, std::string_view to, const SaveSettings& settings, std::string& source,
                 std::string& target, SaveStatus& status) {
  auto s = Resolve(from, settings, false, status);
  if (!s) return false;
  auto t = Resolve(to, settings, true, status);
  if (!t) return false;
  source = std::move(*s);
  target = std::move(*t);
  return true;
}

const char* const kRowsTableSql =
    "CREATE TABLE tl_rows(key TEXT NOT NULL, seq INTEGER NOT NULL, tag INTEGER NOT NULL, value BLOB NOT NULL,"
    " PRIMARY KEY(key, seq)) WITHOUT ROWID";

bool HasRowsTable(Entry& entry) {
  if (!entry.rowsTable) {
    Statement find(entry, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tl_rows'");
    entry.rowsTable = find.Step() == SQLITE_ROW;
  }
  return *entry.rowsTable;
}

std::string RowKey(std::string_view key, std::int64_t seq) {
  return std::string(key) + '\x1f' + std::to_string(seq);
}

namespace {

// Each inserted row gets a tag of its own: two files holding a row with the same tag at the same place hold
// the same rows up to it (rows are only ever replaced from some place to the end).
std::int64_t NewRowTag() {
  static std::mt19937_64 draw{std::random_device{}()};
  return static_cast<std::int64_t>(draw() >> 1);
}

// The records of a rows list `op` keeps, checked against what the file holds; then its rows replaced.
int WriteRows(Entry& entry, const Keys* keys, const WriteOp& op, std::string_view file, SaveStatus& status) {
  int rc = SQLITE_OK;
  if (!HasRowsTable(entry)) {
    if (!Exec(entry.db, kRowsTableSql, &rc) ||
        !Exec(entry.db, "UPDATE tl_meta SET value = 2 WHERE name = 'version' AND value < 2", &rc))
      return rc;
    entry.rowsTable = true;
  }
  const std::size_t keep = *op.keepRows;
  if (keep > 0) {
    Statement stored(entry, "SELECT type, encrypted, value FROM tl_values WHERE key = ?");
    stored.Text(1, op.key);
    rc = stored.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return rc;
    std::int32_t count = -1;
    if (rc == SQLITE_ROW && stored.ColumnInt(0) == kRecordRows) {
      Bytes header = stored.ColumnBlob(2);
      std::optional<Bytes> plain = header;
      if (stored.ColumnInt(1) != 0) plain = keys ? Open(*keys, op.key, kRecordRows, header) : std::nullopt;
      if (!plain || !Decode(*plain, count)) count = -1;
    }
    if (count < 0 || static_cast<std::size_t>(count) < keep) {
      status = Status(SaveError::WrongType, std::string(file) + ": \"" + op.key + "\" does not hold the " +
                                                std::to_string(keep) + " records this write keeps");
      return SQLITE_OK;
    }
  }
  Statement cut(entry, "DELETE FROM tl_rows WHERE key = ? AND seq >= ?");
  cut.Text(1, op.key);
  cut.Int64(2, static_cast<std::int64_t>(keep));
  if ((rc = cut.Step()) != SQLITE_DONE) return rc;
  for (std::size_t i = 0; i < op.rows.size(); ++i) {
    const auto seq = static_cast<std::int64_t>(keep + i);
    Statement put(entry, "INSERT INTO tl_rows(key, seq, tag, value) VALUES(?, ?, ?, ?)");
    put.Text(1, op.key);
    put.Int64(2, seq);
    put.Int64(3, NewRowTag());
    put.Blob(4, keys ? Seal(*keys, RowKey(op.key, seq), kRecordRows, op.rows[i]) : op.rows[i]);
    if ((rc = put.Step()) != SQLITE_DONE) return rc;
  }
  return SQLITE_DONE;
}

// One transaction with every op; rolled back whole on the first failure.
SaveStatus WriteOps(Entry& entry, std::string_view file, const SaveSettings& settings,
                    const std::vector<WriteOp>& ops, bool leaveUnsynced) {
  sqlite3* db = entry.db;
  SaveStatus status;
  auto run = [&entry](const char* sql) {
    Statement statement(entry, sql);
    if (!statement.Prepared()) return statement.PrepareCode();
    int rc = statement.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  // In WAL mode a commit that does not wait is still whole after a power loss, only perhaps not there. A pragma
  // acts when it is compiled: these are never kept compiled.
  const bool unsynced = leaveUnsynced && entry.journalOnDisk && Exec(db, "PRAGMA synchronous=NORMAL");
  struct Restore {
    bool on;
    sqlite3* db;
    ~Restore() {
      if (on) Exec(db, "PRAGMA synchronous=FULL");
    }
  } restore{unsynced, db};
  int rc = run("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    status = SqliteFailure(db, rc, file, "starting a write");
    LogError(status.message);
    return status;
  }
  Change change;
  change.commit = entry.commits + 1;
  const Keys* keys = nullptr;
  if (settings.encrypt) {
    change.wide = !entry.keys;  // a salt may be written
    status = KeysFor(entry, settings, file, true, keys);
  }
  for (const WriteOp& op : ops) {
    if (!status.Ok()) break;
    change.keys.insert(op.key);
    const bool rowsBefore = HasRowsTable(entry);
    if (op.keepRows) {
      if (!rowsBefore) change.wide = true;  // the rows table and the version are written
      auto [from, added] = change.rowsFrom.emplace(op.key, static_cast<std::int64_t>(*op.keepRows));
      if (!added) from->second = std::min<std::int64_t>(from->second, static_cast<std::int64_t>(*op.keepRows));
      rc = WriteRows(entry, keys, op, file, status);
      if (!status.Ok()) break;
      if (rc != SQLITE_DONE) {
        status = SqliteFailure(db, rc, file, "writing \"" + op.key + "\"");
        break;
      }
    } else if (rowsBefore) {
      // Any other value of the key replaces its rows.
      change.rowsFrom[op.key] = 0;
      Statement drop(entry, "DELETE FROM tl_rows WHERE key = ?");
      drop.Text(1, op.key);
      if ((rc = drop.Step()) != SQLITE_DONE) {
        status = SqliteFailure(db, rc, file, "writing \"" + op.key + "\"");
        break;
      }
    }
    if (!op.encoded) {
      Statement del(entry, "DELETE FROM tl_values WHERE key = ?");
      del.Text(1, op.key);
      rc = del.Step();
    } else {
      // An update in place touches only the row's page, not the key index.
      Statement put(entry,
                    "INSERT INTO tl_values(key, type, encrypted, value) VALUES(?, ?, ?, ?) ON CONFLICT(key) DO UPDATE"
                    " SET type = excluded.type, encrypted = excluded.encrypted, value = excluded.value");
      put.Text(1, op.key);
      put.Int(2, op.type);
      put.Int(3, keys ? 1 : 0);
      put.Blob(4, keys ? Seal(*keys, op.key, op.type, *op.encoded) : *op.encoded);
      rc = put.Step();
    }
    if (rc != SQLITE_DONE) status = SqliteFailure(db, rc, file, "writing \"" + op.key + "\"");
  }
  if (status.Ok()) {
    rc = run("COMMIT");
    if (rc != SQLITE_OK) status = SqliteFailure(db, rc, file, "committing");
  }
  if (!status.Ok()) {
    run("ROLLBACK");
    entry.keys.reset();  // a salt inserted by the rolled-back transaction is gone again
    entry.rowsTable.reset();  // and so is a rows table it made
    LogError(status.message);
    return status;
  }
  ++entry.commits;
  entry.changes.push_back(std::move(change));
  // Enough for the generations of a few saves back, with the writes between them.
  while (entry.changes.size() > 64) entry.changes.pop_front();
  if (unsynced) entry.unsynced = true;
  return status;
}

}  // namespace

SaveStatus Apply(std::string_view file, const SaveSettings& settings, const std::vector<WriteOp>& ops,
                 bool leaveUnsynced) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  if (!path) return status;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, status);
  if (!entry && status.IsMissing()) {
    if (!EnsureFolder(ParentFolder(*path)))
      return Status(SaveError::Io, std::string(file) + ": cannot create the folder " + ParentFolder(*path));
    return Store::Create(*path, file, [&](Entry& fresh) { return WriteOps(fresh, file, settings, ops, false); });
  }
  if (!entry) return status;
  status = WriteOps(*entry, file, settings, ops, leaveUnsynced);
  store.Restamp(*path);
  return status;
}

namespace {
std::function<void(std::string_view)>& StageHook() {
  static std::function<void(std::string_view)> hook;
  return hook;
}
}  // namespace

void SetSaveStageHook(std::function<void(std::string_view stage)> hook) { StageHook() = std::move(hook); }

void SaveStage(std::string_view stage) {
  if (StageHook()) StageHook()(stage);
}

bool SyncJournal(const std::string& path) {
  // Any descriptor of the file flushes it; SQLite's own is not ours to use from another thread.
  const int fd = ::open((path + "-wal").c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;  // folded into the file by a checkpoint, which synced it
  const bool ok = ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

SaveStatus ReplaceWith(Store& store, const std::string& path, std::string_view file, const Bytes& bytes) {
  store.Settle(path, file);
  std::string error;
  if (!WriteFileAtomically(path, bytes, error)) {
    SaveStatus status = Status(SaveError::Io, std::string(file) + ": " + error);
    LogError(status.message);
    return status;
  }
  return {};
}

}  // namespace engine::save_detail
