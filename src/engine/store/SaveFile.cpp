#include "engine/store/SaveFile.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>

#include "engine/base/Log.h"
#include "engine/base/SafePath.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/Crypto.h"
#include "engine/store/DataFolder.h"

namespace engine {
namespace {

using Bytes = std::vector<std::uint8_t>;
using namespace store_detail;

// Stored type of a key; part of the file format, never renumber.
enum ValueType : int { kInt = 1, kBool = 2, kFloat = 3, kString = 4, kIntList = 5, kRecordList = 6 };
// Stored type of a record field.
enum FieldType : std::uint8_t { kFieldInt = 1, kFieldInt64 = 2, kFieldFloat = 3, kFieldBool = 4, kFieldString = 5 };

const char* TypeName(int type) {
  switch (type) {
    case kInt: return "int";
    case kBool: return "bool";
    case kFloat: return "float";
    case kString: return "string";
    case kIntList: return "list of int";
    case kRecordList: return "list of records";
    default: return "unknown type";
  }
}

constexpr const char* kFormatName = "threadlight-save";
constexpr int kFormatVersion = 1;
constexpr int kApplicationId = 0x544C5356;  // "TLSV"
constexpr int kKdfIterations = 100000;
constexpr std::size_t kSaltSize = 16;
constexpr std::size_t kMacSize = 32;
constexpr const char* kPasswordCheckText = "threadlight-save password check";

// ---- value encoding (little-endian) ----

class Writer {
 public:
  void U8(std::uint8_t v) { bytes_.push_back(v); }
  void U32(std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void U64(std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes_.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }
  void F32(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, 4);
    U32(bits);
  }
  void Raw(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }
  void Str(std::string_view text) {
    U32(static_cast<std::uint32_t>(text.size()));
    Raw(text);
  }
  Bytes Take() { return std::move(bytes_); }

 private:
  Bytes bytes_;
};

class Reader {
 public:
  explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  bool Ok() const { return ok_; }
  bool AtEnd() const { return pos_ == bytes_.size(); }
  std::size_t Left() const { return bytes_.size() - pos_; }

  std::uint8_t U8() { return Need(1) ? bytes_[pos_++] : 0; }
  std::uint32_t U32() {
    if (!Need(4)) return 0;
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(bytes_[pos_++]) << (8 * i);
    return v;
  }
  std::uint64_t U64() {
    if (!Need(8)) return 0;
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(bytes_[pos_++]) << (8 * i);
    return v;
  }
  float F32() {
    std::uint32_t bits = U32();
    float v;
    std::memcpy(&v, &bits, 4);
    return v;
  }
  std::string Raw(std::size_t size) {
    if (!Need(size)) return {};
    std::string text(reinterpret_cast<const char*>(bytes_.data() + pos_), size);
    pos_ += size;
    return text;
  }
  std::string Str() { return Raw(U32()); }

 private:
  bool Need(std::size_t size) {
    if (!ok_ || Left() < size) ok_ = false;
    return ok_;
  }
  std::span<const std::uint8_t> bytes_;
  std::size_t pos_ = 0;
  bool ok_ = true;
};

Bytes EncodeInt(std::int32_t v) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(v));
  return w.Take();
}
Bytes EncodeBool(bool v) { return Bytes{static_cast<std::uint8_t>(v ? 1 : 0)}; }
Bytes EncodeFloat(float v) {
  Writer w;
  w.F32(v);
  return w.Take();
}
Bytes EncodeString(std::string_view v) { return Bytes(v.begin(), v.end()); }
Bytes EncodeIntList(const std::vector<std::int32_t>& list) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (std::int32_t v : list) w.U32(static_cast<std::uint32_t>(v));
  return w.Take();
}
Bytes EncodeRecordList(const std::vector<SaveRecord>& list) {
  Writer w;
  w.U32(static_cast<std::uint32_t>(list.size()));
  for (const SaveRecord& record : list) {
    w.U32(static_cast<std::uint32_t>(record.Fields().size()));
    for (const auto& [name, value] : record.Fields()) {
      w.Str(name);
      std::visit(
          [&w](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::int32_t>) {
              w.U8(kFieldInt);
              w.U32(static_cast<std::uint32_t>(v));
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
              w.U8(kFieldInt64);
              w.U64(static_cast<std::uint64_t>(v));
            } else if constexpr (std::is_same_v<T, float>) {
              w.U8(kFieldFloat);
              w.F32(v);
            } else if constexpr (std::is_same_v<T, bool>) {
              w.U8(kFieldBool);
              w.U8(v ? 1 : 0);
            } else {
              w.U8(kFieldString);
              w.Str(v);
            }
          },
          value);
    }
  }
  return w.Take();
}

bool Decode(const Bytes& bytes, std::int32_t& out) {
  Reader r(bytes);
  out = static_cast<std::int32_t>(r.U32());
  return r.Ok() && r.AtEnd();
}
bool Decode(const Bytes& bytes, bool& out) {
  if (bytes.size() != 1 || bytes[0] > 1) return false;
  out = bytes[0] == 1;
  return true;
}
bool Decode(const Bytes& bytes, float& out) {
  Reader r(bytes);
  out = r.F32();
  return r.Ok() && r.AtEnd();
}
bool Decode(const Bytes& bytes, std::string& out) {
  out.assign(bytes.begin(), bytes.end());
  return true;
}
bool Decode(const Bytes& bytes, std::vector<std::int32_t>& out) {
  Reader r(bytes);
  std::uint32_t count = r.U32();
  if (!r.Ok() || r.Left() != std::size_t{count} * 4) return false;
  out.clear();
  out.reserve(count);
  for (std::uint32_t i = 0; i < count; ++i) out.push_back(static_cast<std::int32_t>(r.U32()));
  return r.Ok();
}
bool Decode(const Bytes& bytes, std::vector<SaveRecord>& out) {
  Reader r(bytes);
  std::uint32_t count = r.U32();
  // Every record takes at least its 4-byte field count: a damaged count cannot make us reserve gigabytes.
  if (!r.Ok() || std::size_t{count} * 4 > r.Left()) return false;
  out.clear();
  out.reserve(count);
  for (std::uint32_t i = 0; i < count && r.Ok(); ++i) {
    SaveRecord record;
    std::uint32_t fields = r.U32();
    for (std::uint32_t f = 0; f < fields && r.Ok(); ++f) {
      std::string name = r.Str();
      switch (r.U8()) {
        case kFieldInt: record.Set(std::move(name), static_cast<std::int32_t>(r.U32())); break;
        case kFieldInt64: record.Set(std::move(name), static_cast<std::int64_t>(r.U64())); break;
        case kFieldFloat: record.Set(std::move(name), r.F32()); break;
        case kFieldBool: record.Set(std::move(name), r.U8() != 0); break;
        case kFieldString: record.Set(std::move(name), r.Str()); break;
        default: return false;
      }
    }
    out.push_back(std::move(record));
  }
  return r.Ok() && r.AtEnd();
}

template <class T>
constexpr int TypeOf() {
  if constexpr (std::is_same_v<T, std::int32_t>) return kInt;
  else if constexpr (std::is_same_v<T, bool>) return kBool;
  else if constexpr (std::is_same_v<T, float>) return kFloat;
  else if constexpr (std::is_same_v<T, std::string>) return kString;
  else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) return kIntList;
  else return kRecordList;
}

// ---- open databases ----

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime = 0;
  std::int64_t ctime = 0;
  bool operator==(const FileStamp&) const = default;
};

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

struct Keys {
  std::array<std::uint8_t, 32> passwordDigest{};
  Bytes salt;
  Bytes enc;
  Bytes mac;
};

// One cached database. A file that failed to open keeps its verdict (db null) until the file changes, so a
// broken file is reported once in the log, not on every read.
struct Entry {
  sqlite3* db = nullptr;
  FileStamp stamp;
  SaveStatus broken;
  std::optional<Keys> keys;
  // Compiled once per open database: compiling costs more than the statement itself.
  std::map<const char*, sqlite3_stmt*> statements;
};

void FinalizeStatements(Entry& entry) {
  for (auto& [sql, stmt] : entry.statements) sqlite3_finalize(stmt);
  entry.statements.clear();
}

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : owned_(true) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  // Borrows the entry's compiled copy (compiling it on first use) and resets it when done.
  Statement(Entry& entry, const char* sql) : owned_(false) {
    auto it = entry.statements.find(sql);
    if (it != entry.statements.end()) {
      stmt_ = it->second;
      return;
    }
    rc_ = sqlite3_prepare_v3(entry.db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc_ == SQLITE_OK) entry.statements.emplace(sql, stmt_);
    else owned_ = true;  // a failed compile leaves nothing to keep
  }
  ~Statement() {
    if (owned_) {
      sqlite3_finalize(stmt_);
    } else {
      sqlite3_reset(stmt_);
      sqlite3_clear_bindings(stmt_);
    }
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool Prepared() const { return rc_ == SQLITE_OK; }
  int PrepareCode() const { return rc_; }
  void Text(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Int(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
  void Blob(int index, const Bytes& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  int Step() { return sqlite3_step(stmt_); }
  int ColumnInt(int i) { return sqlite3_column_int(stmt_, i); }
  Bytes ColumnBlob(int i) {
    const auto* data = static_cast<const std::uint8_t*>(sqlite3_column_blob(stmt_, i));
    int size = sqlite3_column_bytes(stmt_, i);
    return data ? Bytes(data, data + size) : Bytes{};
  }
  std::string ColumnText(int i) {
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return data ? std::string(data, static_cast<std::size_t>(sqlite3_column_bytes(stmt_, i))) : std::string{};
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
  int rc_ = SQLITE_OK;
  bool owned_;
};

SaveStatus Status(SaveError error, std::string message) { return SaveStatus{error, std::move(message)}; }

// A failure of SQLite itself: damaged files are "not a save file", everything else is the disk's.
SaveStatus SqliteFailure(sqlite3* db, int rc, std::string_view file, std::string_view doing) {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  int primary = rc & 0xFF;
  if (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT)
    return Status(SaveError::NotASaveFile, std::string(file) + ": not a save file (" + reason + ")");
  return Status(SaveError::Io, std::string(file) + ": " + std::string(doing) + " failed: " + reason);
}

bool Exec(sqlite3* db, const char* sql, int* rcOut = nullptr) {
  int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rcOut) *rcOut = rc;
  return rc == SQLITE_OK;
}

void RemoveSidecars(const std::string& path) {
  ::unlink((path + "-wal").c_str());
  ::unlink((path + "-shm").c_str());
}

class Store {
 public:
  ~Store() { CloseAll(); }

  std::mutex mutex;

  // The open database of `path`, or nothing with the reason in `status` (Missing when there is no file).
  Entry* Acquire(const std::string& path, std::string_view file, SaveStatus& status) {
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
  void Restamp(const std::string& path) {
    auto it = open_.find(path);
    if (it == open_.end()) return;
    if (auto stamp = StampOf(path)) it->second.stamp = *stamp;
  }

  enum class Close {
    Clean,    // fold the journal into the file first
    Discard,  // throw the journal away with the connection
  };

  void Drop(const std::string& path, Close how) {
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
  void Settle(const std::string& path, std::string_view file) {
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
  void Checkpoint(const std::string& path, std::string_view file) {
    if (!IsOpen(path) && !HasJournal(path)) return;
    SaveStatus status;
    Entry* entry = Acquire(path, file, status);
    if (!entry) return;
    sqlite3_wal_checkpoint_v2(entry->db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
    Restamp(path);
  }

  bool IsOpen(const std::string& path) const {
    auto it = open_.find(path);
    return it != open_.end() && it->second.db != nullptr;
  }
  // A journal beside a file that is not open is what a crash left: committed data not yet in the file.
  static bool HasJournal(const std::string& path) {
    auto stamp = StampOf(path + "-wal");
    return stamp && stamp->size > 0;
  }

  void CloseAll() {
    for (auto& [path, entry] : open_) {
      FinalizeStatements(entry);
      if (entry.db) sqlite3_close(entry.db);
    }
    open_.clear();
  }

  static SaveStatus OpenExisting(const std::string& path, std::string_view file, off_t size, sqlite3*& out) {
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
  static SaveStatus Probe(sqlite3* db, std::string_view file) {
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
  static SaveStatus Create(const std::string& path, std::string_view file, const std::function<SaveStatus(Entry&)>& fill) {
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
      std::string sql = "PRAGMA page_size=1024;"
                        "PRAGMA application_id=" + std::to_string(kApplicationId) +
                        ";"
                        "BEGIN;"
                        "CREATE TABLE tl_meta(name TEXT PRIMARY KEY, value) WITHOUT ROWID;"
                        "CREATE TABLE tl_values(key TEXT PRIMARY KEY, type INTEGER NOT NULL,"
                        " encrypted INTEGER NOT NULL, value BLOB NOT NULL);"
                        "INSERT INTO tl_meta VALUES('format', '" +
                        kFormatName + "'), ('version', " + std::to_string(kFormatVersion) +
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
      auto sync = [&] {
        int fd = ::open(temp.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return false;
        bool ok = ::fsync(fd) == 0;
        ::close(fd);
        return ok;
      };
      if (!sync() || ::rename(temp.c_str(), path.c_str()) != 0 || !SyncFolder(ParentFolder(path)))
        status = Status(SaveError::Io, std::string(file) + ": creating failed: " + std::strerror(errno));
    }
    if (!status.Ok()) {
      ::unlink(temp.c_str());
      RemoveSidecars(temp);
      LogError(status.message);
    }
    return status;
  }

 private:
  std::map<std::string, Entry> open_;
};


Store& TheStore() {
  static Store store;
  return store;
}

// ---- encryption of values ----

// Keys derived from the password and the file's salt, kept with the open database so the slow derivation
// runs once per file. `create` adds a salt and a password check to a file that has none (inside the
// caller's transaction).
SaveStatus KeysFor(Entry& entry, const SaveSettings& settings, std::string_view file, bool create,
                   const Keys*& out) {
  out = nullptr;
  if (settings.password.empty())
    return Status(SaveError::Decrypt, std::string(file) + ": encrypted value and no password is set");
  auto digest = crypto::Sha256(crypto::AsBytes(settings.password));
  if (entry.keys && entry.keys->passwordDigest == digest) {
    out = &*entry.keys;
    return {};
  }
  Bytes salt, check;
  {
    Statement read(entry, "SELECT name, value FROM tl_meta WHERE name IN ('salt', 'check')");
    int rc;
    while ((rc = read.Step()) == SQLITE_ROW) {
      (read.ColumnText(0) == "salt" ? salt : check) = read.ColumnBlob(1);
    }
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "reading the key salt");
  }
  bool fresh = salt.empty();
  if (fresh) {
    if (!create) return Status(SaveError::Decrypt, std::string(file) + ": encrypted value but the file has no key salt");
    salt = crypto::RandomBytes(kSaltSize);
  }
  Bytes material = crypto::Pbkdf2Sha256(settings.password, salt, kKdfIterations, 64);
  Keys keys;
  keys.passwordDigest = digest;
  keys.salt = salt;
  keys.enc.assign(material.begin(), material.begin() + 32);
  keys.mac.assign(material.begin() + 32, material.end());
  auto expected = crypto::HmacSha256(keys.mac, crypto::AsBytes(kPasswordCheckText));
  if (fresh) {
    Statement insert(entry, "INSERT OR REPLACE INTO tl_meta VALUES(?, ?)");
    insert.Text(1, "salt");
    insert.Blob(2, salt);
    int rc = insert.Step();
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "writing the key salt");
    Statement insertCheck(entry.db, "INSERT OR REPLACE INTO tl_meta VALUES(?, ?)");
    insertCheck.Text(1, "check");
    insertCheck.Blob(2, Bytes(expected.begin(), expected.end()));
    rc = insertCheck.Step();
    if (rc != SQLITE_DONE) return SqliteFailure(entry.db, rc, file, "writing the key salt");
  } else if (!crypto::ConstantTimeEqual(check, expected)) {
    return Status(SaveError::Decrypt, std::string(file) + ": wrong password for the encrypted values");
  }
  entry.keys = std::move(keys);
  out = &*entry.keys;
  return {};
}

Bytes MacInput(std::string_view key, int type, std::span<const std::uint8_t> ivAndCipher) {
  // The key name and type are bound in, so a value cannot be moved to another key unnoticed.
  Bytes input(key.begin(), key.end());
  input.push_back(0);
  input.push_back(static_cast<std::uint8_t>(type));
  input.insert(input.end(), ivAndCipher.begin(), ivAndCipher.end());
  return input;
}

Bytes Seal(const Keys& keys, std::string_view key, int type, const Bytes& plain) {
  Bytes sealed = crypto::RandomBytes(crypto::kAesBlockSize);
  Bytes cipher = *crypto::AesCbcEncrypt(keys.enc, sealed, plain);
  sealed.insert(sealed.end(), cipher.begin(), cipher.end());
  auto mac = crypto::HmacSha256(keys.mac, MacInput(key, type, sealed));
  sealed.insert(sealed.end(), mac.begin(), mac.end());
  return sealed;
}

std::optional<Bytes> Open(const Keys& keys, std::string_view key, int type, const Bytes& sealed) {
  if (sealed.size() < crypto::kAesBlockSize * 2 + kMacSize) return std::nullopt;
  std::span<const std::uint8_t> body(sealed.data(), sealed.size() - kMacSize);
  std::span<const std::uint8_t> mac(sealed.data() + body.size(), kMacSize);
  auto expected = crypto::HmacSha256(keys.mac, MacInput(key, type, body));
  if (!crypto::ConstantTimeEqual(mac, expected)) return std::nullopt;
  return crypto::AesCbcDecrypt(keys.enc, body.first(crypto::kAesBlockSize), body.subspan(crypto::kAesBlockSize));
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

// The two paths of a copy or rename; the target's folder is made when missing.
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

// One transaction with every op; rolled back whole on the first failure.
SaveStatus WriteOps(Entry& entry, std::string_view file, const SaveSettings& settings,
                    const std::vector<SaveFile::Batch::Op>& ops) {
  sqlite3* db = entry.db;
  SaveStatus status;
  auto run = [&entry](const char* sql) {
    Statement statement(entry, sql);
    if (!statement.Prepared()) return statement.PrepareCode();
    int rc = statement.Step();
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  };
  int rc = run("BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) {
    status = SqliteFailure(db, rc, file, "starting a write");
    LogError(status.message);
    return status;
  }
  const Keys* keys = nullptr;
  if (settings.encrypt) status = KeysFor(entry, settings, file, true, keys);
  for (const SaveFile::Batch::Op& op : ops) {
    if (!status.Ok()) break;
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
    LogError(status.message);
  }
  return status;
}

SaveStatus Apply(std::string_view file, const SaveSettings& settings, const std::vector<SaveFile::Batch::Op>& ops) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  if (!path) return status;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, status);
  if (!entry && status.IsMissing()) {
    if (!EnsureFolder(ParentFolder(*path)))
      return Status(SaveError::Io, std::string(file) + ": cannot create the folder " + ParentFolder(*path));
    return Store::Create(*path, file, [&](Entry& fresh) { return WriteOps(fresh, file, settings, ops); });
  }
  if (!entry) return status;
  status = WriteOps(*entry, file, settings, ops);
  store.Restamp(*path);
  return status;
}

template <class T>
SaveRead<T> Load(std::string_view key, std::string_view file, T fallback, const SaveSettings& settings) {
  SaveRead<T> result;
  result.value = std::move(fallback);
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, result.status);
  if (!entry) return result;
  Statement get(*entry, "SELECT type, encrypted, value FROM tl_values WHERE key = ?");
  get.Text(1, key);
  int rc = get.Step();
  if (rc == SQLITE_DONE) {
    result.status = Status(SaveError::Missing, std::string(file) + ": no key \"" + std::string(key) + "\"");
    return result;
  }
  if (rc != SQLITE_ROW) {
    result.status = SqliteFailure(entry->db, rc, file, "reading \"" + std::string(key) + "\"");
    LogError(result.status.message);
    return result;
  }
  int type = get.ColumnInt(0);
  bool encrypted = get.ColumnInt(1) != 0;
  Bytes bytes = get.ColumnBlob(2);
  if (type != TypeOf<T>()) {
    result.status = Status(SaveError::WrongType, std::string(file) + ": key \"" + std::string(key) + "\" holds " +
                                                     TypeName(type) + ", not " + TypeName(TypeOf<T>()));
    LogWarning(result.status.message);
    return result;
  }
  if (encrypted) {
    const Keys* keys = nullptr;
    result.status = KeysFor(*entry, settings, file, false, keys);
    std::optional<Bytes> plain;
    if (keys) plain = Open(*keys, key, type, bytes);
    if (keys && !plain)
      result.status = Status(SaveError::Decrypt, std::string(file) + ": encrypted value of \"" + std::string(key) +
                                                     "\" is damaged");
    if (!result.status.Ok()) {
      LogError(result.status.message);
      return result;
    }
    bytes = std::move(*plain);
  }
  T value{};
  if (!Decode(bytes, value)) {
    result.status = Status(SaveError::NotASaveFile, std::string(file) + ": damaged value of \"" + std::string(key) + "\"");
    LogError(result.status.message);
    return result;
  }
  result.value = std::move(value);
  return result;
}

SaveFile::Batch::Op MakeOp(std::string_view key, int type, Bytes encoded) {
  SaveFile::Batch::Op op;
  op.key = std::string(key);
  op.type = type;
  op.encoded = std::move(encoded);
  return op;
}

SaveStatus Single(std::string_view key, int type, Bytes encoded, std::string_view file, const SaveSettings& settings) {
  std::vector<SaveFile::Batch::Op> ops;
  ops.push_back(MakeOp(key, type, std::move(encoded)));
  return Apply(file, settings, ops);
}

// Replaces the file at `path` (whose cached database is closed first) with `bytes`, atomically.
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

}  // namespace

// ---- SaveSettings ----

SaveSettings& SaveSettings::Default() {
  static SaveSettings settings;
  return settings;
}

std::string SaveSettings::Folder() const { return folder.empty() ? DataFolder() : folder; }

// ---- SaveFile ----

SaveStatus SaveFile::SaveInt(std::string_view key, std::int32_t value, std::string_view file,
                             const SaveSettings& settings) {
  return Single(key, kInt, EncodeInt(value), file, settings);
}
SaveStatus SaveFile::SaveBool(std::string_view key, bool value, std::string_view file, const SaveSettings& settings) {
  return Single(key, kBool, EncodeBool(value), file, settings);
}
SaveStatus SaveFile::SaveFloat(std::string_view key, float value, std::string_view file,
                               const SaveSettings& settings) {
  return Single(key, kFloat, EncodeFloat(value), file, settings);
}
SaveStatus SaveFile::SaveString(std::string_view key, std::string_view value, std::string_view file,
                                const SaveSettings& settings) {
  return Single(key, kString, EncodeString(value), file, settings);
}
SaveStatus SaveFile::SaveIntList(std::string_view key, const std::vector<std::int32_t>& value, std::string_view file,
                                 const SaveSettings& settings) {
  return Single(key, kIntList, EncodeIntList(value), file, settings);
}
SaveStatus SaveFile::SaveRecordList(std::string_view key, const std::vector<SaveRecord>& value,
                                    std::string_view file, const SaveSettings& settings) {
  return Single(key, kRecordList, EncodeRecordList(value), file, settings);
}

SaveRead<std::int32_t> SaveFile::LoadInt(std::string_view key, std::string_view file, std::int32_t fallback,
                                         const SaveSettings& settings) {
  return Load<std::int32_t>(key, file, fallback, settings);
}
SaveRead<bool> SaveFile::LoadBool(std::string_view key, std::string_view file, bool fallback,
                                  const SaveSettings& settings) {
  return Load<bool>(key, file, fallback, settings);
}
SaveRead<float> SaveFile::LoadFloat(std::string_view key, std::string_view file, float fallback,
                                    const SaveSettings& settings) {
  return Load<float>(key, file, fallback, settings);
}
SaveRead<std::string> SaveFile::LoadString(std::string_view key, std::string_view file, std::string fallback,
                                           const SaveSettings& settings) {
  return Load<std::string>(key, file, std::move(fallback), settings);
}
SaveRead<std::vector<std::int32_t>> SaveFile::LoadIntList(std::string_view key, std::string_view file,
                                                          std::vector<std::int32_t> fallback,
                                                          const SaveSettings& settings) {
  return Load<std::vector<std::int32_t>>(key, file, std::move(fallback), settings);
}
SaveRead<std::vector<SaveRecord>> SaveFile::LoadRecordList(std::string_view key, std::string_view file,
                                                           std::vector<SaveRecord> fallback,
                                                           const SaveSettings& settings) {
  return Load<std::vector<SaveRecord>>(key, file, std::move(fallback), settings);
}

SaveRead<bool> SaveFile::KeyExists(std::string_view key, std::string_view file, const SaveSettings& settings) {
  SaveRead<bool> result;
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, result.status);
  if (!entry) {
    if (result.status.IsMissing()) result.status = {};
    return result;
  }
  Statement get(*entry, "SELECT 1 FROM tl_values WHERE key = ?");
  get.Text(1, key);
  int rc = get.Step();
  if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
    result.value = rc == SQLITE_ROW;
  } else {
    result.status = SqliteFailure(entry->db, rc, file, "looking up \"" + std::string(key) + "\"");
    LogError(result.status.message);
  }
  return result;
}

SaveStatus SaveFile::DeleteKey(std::string_view key, std::string_view file, const SaveSettings& settings) {
  if (!FileExists(file, settings)) return {};
  return Batch(std::string(file), settings).DeleteKey(key).Commit();
}

SaveRead<std::vector<std::string>> SaveFile::GetKeys(std::string_view file, const SaveSettings& settings) {
  SaveRead<std::vector<std::string>> result;
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, result.status);
  if (!entry) return result;
  Statement list(*entry, "SELECT key FROM tl_values ORDER BY key");
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) result.value.push_back(list.ColumnText(0));
  if (rc != SQLITE_DONE) {
    result.value.clear();
    result.status = SqliteFailure(entry->db, rc, file, "listing keys");
    LogError(result.status.message);
  }
  return result;
}

bool SaveFile::FileExists(std::string_view file, const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  return path && StampOf(*path).has_value();
}

SaveStatus SaveFile::CopyFile(std::string_view from, std::string_view to, const SaveSettings& settings) {
  SaveStatus status;
  std::string source, target;
  if (!ResolveMove(from, to, settings, source, target, status)) return status;
  if (source == target) return {};
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!StampOf(source)) return Status(SaveError::Missing, std::string(from) + ": no such save file to copy");
  store.Checkpoint(source, from);
  std::string error;
  auto bytes = ReadWholeFile(source, error);
  if (!bytes) {
    status = Status(SaveError::Io, std::string(from) + ": " + error);
    LogError(status.message);
    return status;
  }
  return ReplaceWith(store, target, to, *bytes);
}

SaveStatus SaveFile::RenameFile(std::string_view from, std::string_view to, const SaveSettings& settings) {
  SaveStatus status;
  std::string source, target;
  if (!ResolveMove(from, to, settings, source, target, status)) return status;
  if (source == target) return {};
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!StampOf(source)) return Status(SaveError::Missing, std::string(from) + ": no such save file to rename");
  store.Settle(source, from);
  store.Settle(target, to);
  if (::rename(source.c_str(), target.c_str()) != 0 || !SyncFolder(ParentFolder(target)) ||
      !SyncFolder(ParentFolder(source))) {
    status = Status(SaveError::Io, std::string(from) + ": cannot rename to " + std::string(to) + ": " +
                                       std::strerror(errno));
    LogError(status.message);
  }
  return status;
}

SaveStatus SaveFile::DeleteFile(std::string_view file, const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  if (!path) return status;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.Drop(*path, Store::Close::Discard);
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    status = Status(SaveError::Io, std::string(file) + ": cannot delete: " + std::strerror(errno));
    LogError(status.message);
    return status;
  }
  RemoveSidecars(*path);
  SyncFolder(ParentFolder(*path));
  return {};
}

SaveRead<std::vector<std::uint8_t>> SaveFile::LoadRawBytes(std::string_view file, const SaveSettings& settings) {
  SaveRead<std::vector<std::uint8_t>> result;
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!StampOf(*path)) {
    result.status = Status(SaveError::Missing, std::string(file) + ": no such save file");
    return result;
  }
  store.Checkpoint(*path, file);
  std::string error;
  auto bytes = ReadWholeFile(*path, error);
  if (!bytes) {
    result.status = Status(SaveError::Io, std::string(file) + ": " + error);
    LogError(result.status.message);
    return result;
  }
  result.value = std::move(*bytes);
  return result;
}

SaveStatus SaveFile::SaveRawBytes(const std::vector<std::uint8_t>& bytes, std::string_view file,
                                  const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, true, status);
  if (!path) return status;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return ReplaceWith(store, *path, file, bytes);
}

void SaveFile::CloseAll() {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  store.CloseAll();
}

// ---- Batch ----

SaveFile::Batch::Batch(std::string file, const SaveSettings& settings)
    : file_(std::move(file)), settings_(settings) {}

SaveFile::Batch& SaveFile::Batch::SaveInt(std::string_view key, std::int32_t value) {
  ops_.push_back(MakeOp(key, kInt, EncodeInt(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::SaveBool(std::string_view key, bool value) {
  ops_.push_back(MakeOp(key, kBool, EncodeBool(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::SaveFloat(std::string_view key, float value) {
  ops_.push_back(MakeOp(key, kFloat, EncodeFloat(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::SaveString(std::string_view key, std::string_view value) {
  ops_.push_back(MakeOp(key, kString, EncodeString(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::SaveIntList(std::string_view key, const std::vector<std::int32_t>& value) {
  ops_.push_back(MakeOp(key, kIntList, EncodeIntList(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::SaveRecordList(std::string_view key, const std::vector<SaveRecord>& value) {
  ops_.push_back(MakeOp(key, kRecordList, EncodeRecordList(value)));
  return *this;
}
SaveFile::Batch& SaveFile::Batch::DeleteKey(std::string_view key) {
  Op op;
  op.key = std::string(key);
  ops_.push_back(std::move(op));
  return *this;
}

SaveStatus SaveFile::Batch::Commit() {
  std::vector<Op> ops = std::move(ops_);
  ops_.clear();
  if (ops.empty()) return {};
  return Apply(file_, settings_, ops);
}

}  // namespace engine
