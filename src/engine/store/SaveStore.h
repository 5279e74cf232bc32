#pragma once
// The SQLite side of the save files: one cached database per file (holding its lock), opening with a real
// probe, creation by rename, one transaction per batch of writes. Callers hold Store::mutex.
#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/store/SaveCodec.h"
#include "engine/store/SaveSeal.h"

namespace engine::save_detail {

constexpr const char* kFormatName = "threadlight-save";
// Version 2 files hold record lists kept a row a record (tl_rows); a file gets it with its first such list.
constexpr int kFormatVersion = 2;
constexpr int kApplicationId = 0x544C5356;  // "TLSV"

struct FileStamp {
  dev_t dev = 0;
  ino_t ino = 0;
  off_t size = 0;
  std::int64_t mtime = 0;
  std::int64_t ctime = 0;
  bool operator==(const FileStamp&) const = default;
};

// Nothing unless `path` is a regular file.
std::optional<FileStamp> StampOf(const std::string& path);

using Compiled = std::map<const char*, sqlite3_stmt*>;

// What one commit changed in a file, so that a backup generation made before it can be brought up to date by
// writing only that.
struct Change {
  std::uint64_t commit = 0;
  bool wide = false;  // its settings or tables changed too: a generation is compared whole
  std::set<std::string> keys;  // values written or deleted
  std::map<std::string, std::int64_t> rowsFrom;  // rows lists replaced from this place on
  void Merge(const Change& other);
};

// A backup generation kept open between rotations, so that bringing it up to date costs neither an open nor
// compiling. It follows its file through the renames: its journal is in memory and it holds the file's lock.
struct KeptGeneration {
  sqlite3* db = nullptr;
  Compiled statements;
  std::uint64_t madeAt = 0;  // the main file's commit count its contents are from
  KeptGeneration() = default;
  KeptGeneration(const KeptGeneration&) = delete;
  KeptGeneration& operator=(const KeptGeneration&) = delete;
  ~KeptGeneration();
};

// One cached database. A file that failed to open keeps its verdict (db null) until the file changes, so a
// broken file is reported once in the log, not on every read.
struct Entry {
  sqlite3* db = nullptr;
  FileStamp stamp;
  SaveStatus broken;
  std::optional<Keys> keys;
  std::optional<bool> rowsTable;  // whether the file has tl_rows; asked once
  // Compiled once per open database: compiling costs more than the statement itself.
  Compiled statements;
  // Transactions committed since the database was opened: a rotation tells by it whether the file changed.
  std::uint64_t commits = 0;
  // What the last commits changed, oldest first.
  std::deque<Change> changes;
  // Whether the journal's name in the folder is on disk (a folder sync since it was made): until then a commit
  // may not leave its flush to the caller, as the journal itself might not survive a power loss.
  bool journalOnDisk = false;
  // A commit whose journal has not been flushed yet (a save's step, flushed beside its new generations).
  bool unsynced = false;
  // The last rotation of this file's generations: the commit count it was made at, how many rotations in a
  // row found that same count, and the generations as it left them.
  struct Rotated {
    std::uint64_t commits = 0;
    std::size_t run = 0;
    std::vector<std::string> paths;
    std::vector<std::optional<FileStamp>> stamps;
    std::vector<std::unique_ptr<KeptGeneration>> kept;  // by generation; empty where none is kept
  };
  std::optional<Rotated> rotated;
};

void FinalizeStatements(Entry& entry);

class Statement {
 public:
  Statement(sqlite3* db, const char* sql) : owned_(true) { rc_ = sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  // Borrows the entry's compiled copy (compiling it on first use) and resets it when done.
  Statement(Entry& entry, const char* sql) : Statement(entry.db, entry.statements, sql) {}
  Statement(sqlite3* db, Compiled& statements, const char* sql) : owned_(false) {
    auto it = statements.find(sql);
    if (it != statements.end()) {
      stmt_ = it->second;
      return;
    }
    rc_ = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt_, nullptr);
    if (rc_ == SQLITE_OK) statements.emplace(sql, stmt_);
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
  // Ready to run again with new bindings.
  void Reset() {
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  int PrepareCode() const { return rc_; }
  void Text(int index, std::string_view text) {
    sqlite3_bind_text(stmt_, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  }
  void Int(int index, int value) { sqlite3_bind_int(stmt_, index, value); }
  void Int64(int index, std::int64_t value) { sqlite3_bind_int64(stmt_, index, value); }
  void Blob(int index, const Bytes& bytes) {
    sqlite3_bind_blob(stmt_, index, bytes.empty() ? "" : static_cast<const void*>(bytes.data()),
                      static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
  }
  void Value(int index, sqlite3_value* value) { sqlite3_bind_value(stmt_, index, value); }
  int Step() { return sqlite3_step(stmt_); }
  sqlite3_value* ColumnValue(int i) { return sqlite3_column_value(stmt_, i); }
  int ColumnInt(int i) { return sqlite3_column_int(stmt_, i); }
  std::int64_t ColumnInt64(int i) { return sqlite3_column_int64(stmt_, i); }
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


SaveStatus Status(SaveError error, std::string message);
// A failure of SQLite itself: damaged files are "not a save file", everything else is the disk's.
SaveStatus SqliteFailure(sqlite3* db, int rc, std::string_view file, std::string_view doing);
bool Exec(sqlite3* db, const char* sql, int* rcOut = nullptr);
void RemoveSidecars(const std::string& path);

class Store {
 public:
  ~Store() { CloseAll(); }

  std::mutex mutex;
  // What PeekInt read from files that are not kept open, by path, good while the file's stamp holds. A
  // rotation carries it along with the generations it renames and gives the new newest its file's values of
  // the keys ever peeked, so a save's look at its oldest generation costs no open.
  struct Peeked {
    FileStamp stamp;
    std::map<std::string, std::int32_t> values;
  };
  std::map<std::string, Peeked> peeked;
  std::set<std::string> peekedKeys;
  // Folders this process has found without a step's leftovers (until CloseAll: another program may follow).
  std::set<std::string> clearedFolders;

  // The open database of `path`, or nothing with the reason in `status` (Missing when there is no file).
  Entry* Acquire(const std::string& path, std::string_view file, SaveStatus& status);
  // Call after a write: checkpoints change the main file, and that must not look like a foreign change.
  void Restamp(const std::string& path);
  // Closes the backup generation kept open at `path`, if any: anything else that uses the file must not find
  // it locked, nor leave the kept one believing what it no longer holds.
  void Release(const std::string& path);

  enum class Close {
    Clean,    // fold the journal into the file first
    Discard,  // throw the journal away with the connection
  };
  void Drop(const std::string& path, Close how);
  // Leaves the main file self-contained: a healthy file's journal is folded in and the database closed.
  // Anything beside a file that is not a save file is garbage and goes.
  void Settle(const std::string& path, std::string_view file);
  // Folds the journal in but keeps the database open (copies and raw reads).
  void Checkpoint(const std::string& path, std::string_view file);
  bool IsOpen(const std::string& path) const;
  // A journal beside a file that is not open is what a crash left: committed data not yet in the file.
  static bool HasJournal(const std::string& path);
  void CloseAll();

  static SaveStatus OpenExisting(const std::string& path, std::string_view file, off_t size, sqlite3*& out);
  // A real query: opening succeeds on any garbage, the first statement is what fails.
  static SaveStatus Probe(sqlite3* db, std::string_view file);
  // Builds the database beside the target, with its first contents written by `fill`, and renames it into
  // place: a crash during creation leaves either no file or the file with those contents.
  static SaveStatus Create(const std::string& path, std::string_view file,
                           const std::function<SaveStatus(Entry&)>& fill);

 private:
  std::map<std::string, Entry> open_;
};

Store& TheStore();

// The file's path inside the settings folder, or nothing (with `status`) for a name that would leave it.
std::optional<std::string> Resolve(std::string_view file, const SaveSettings& settings, bool forWrite,
                                   SaveStatus& status);
// The two paths of a copy or rename; the target's folder is made when missing.
bool ResolveMove(std::string_view from, std::string_view to, const SaveSettings& settings, std::string& source,
                 std::string& target, SaveStatus& status);

using WriteOp = SaveFile::Batch::Op;

bool HasRowsTable(Entry& entry);
extern const char* const kRowsTableSql;
// The name a row's sealed value is bound to: the key and the row's place.
std::string RowKey(std::string_view key, std::int64_t seq);

// One transaction with every op; rolled back whole on the first failure. Creates the file when missing.
// `leaveUnsynced`: the commit does not wait for the disk when it need not (the entry is marked unsynced and
// the caller flushes it with SyncJournal before it answers); a crash of the process still loses nothing.
SaveStatus Apply(std::string_view file, const SaveSettings& settings, const std::vector<WriteOp>& ops,
                 bool leaveUnsynced = false);
// The int `key` of the open `entry` (false when it is missing or unreadable).
bool ReadIntOf(Entry& entry, std::string_view key, std::string_view file, const SaveSettings& settings,
               std::int32_t& value);

// Flushes the journal of a commit left unsynced at `path` (false: the disk refused).
bool SyncJournal(const std::string& path);

// The points of a save a test may stop it at, as a kill would: "step" (its step committed, not flushed),
// "copies" (the new generations made), "flushed" (they and the step on disk), "renamed" (after each rename).
void SetSaveStageHook(std::function<void(std::string_view stage)> hook);
void SaveStage(std::string_view stage);
// Replaces the file at `path` (whose cached database is closed first) with `bytes`, atomically.
SaveStatus ReplaceWith(Store& store, const std::string& path, std::string_view file, const Bytes& bytes);

}  // namespace engine::save_detail
