/*
 * Implements the typed save and load calls, batches and whole-file operations on top of an SQLite
 * store. Writes become Ops holding encoded bytes, and both single saves and Batch::Commit hand
 * them to Apply. Typed loads resolve the path, lock the store's mutex, acquire the file's Entry
 * and go through ReadValue, which checks the stored type, decrypts if needed and decodes. PeekInt
 * tries a remembered value or a brief read-only connection before it falls back to a normal load.
 * Operations on whole files first have the store checkpoint, settle or drop what it holds for the
 * path, then work on the file itself.
 */
#include "engine/store/SaveFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveCodec.h"
#include "engine/store/SaveSeal.h"
#include "engine/store/SaveStore.h"
#include "engine/base/LimitedRead.h"

namespace engine {
namespace {

using namespace save_detail;
using namespace store_detail;

// Builds and logs the status for a value whose bytes or rows do not add up, so callers return it
// without logging again.
SaveStatus Damaged(std::string_view file, std::string_view key) {
  SaveStatus status = Status(SaveError::NotASaveFile, std::string(file) + ": damaged value of \"" + std::string(key) + "\"");
  LogError(status.message);
  return status;
}

// A rows list: `header` (the count, already opened) and its rows in order, each opened and decoded.
SaveStatus LoadRows(Entry& entry, std::string_view key, std::string_view file, const SaveSettings& settings,
                    bool encrypted, const Bytes& header, std::vector<SaveRecord>& out) {
  std::int32_t count = 0;
  // The table is checked before the query, because SQLite cannot prepare a SELECT on a table that
  // does not exist.
  if (!Decode(header, count) || count < 0 || !HasRowsTable(entry)) return Damaged(file, key);
  const Keys* keys = nullptr;
  if (encrypted) {
    // `keys` stays null for a plain list, and the loop below uses that to decide whether rows need
    // opening.
    if (SaveStatus status = KeysFor(entry, settings, file, false, keys); !status.Ok()) return status;
  }
  out.clear();
  out.reserve(static_cast<std::size_t>(count));
  Statement list(entry, "SELECT seq, value FROM tl_rows WHERE key = ? ORDER BY seq");
  list.Text(1, key);
  int rc;
  while ((rc = list.Step()) == SQLITE_ROW) {
    const std::int64_t seq = list.ColumnInt64(0);
    // Rows must be numbered 0, 1, 2 and so on without gaps. With rows 0, 1 and 3, `out` holds two
    // records when seq 3 arrives, so the list is damaged. A row beyond the count is refused as
    // well.
    if (seq != static_cast<std::int64_t>(out.size()) || out.size() >= static_cast<std::size_t>(count))
      return Damaged(file, key);
    std::optional<Bytes> plain = list.ColumnBlob(1);
    // Each row is encrypted on its own under a key name made from the list's key and its seq;
    // RecordRowIs has to build the same name to open a row.
    if (keys) plain = Open(*keys, RowKey(key, seq), kRecordRows, *plain);
    SaveRecord record;
    if (!plain || !DecodeRecord(*plain, record)) return Damaged(file, key);
    out.push_back(std::move(record));
  }
  // The loop ends on any code but SQLITE_ROW, so a read error has to be told from the normal end
  // before the count is judged.
  if (rc != SQLITE_DONE) {
    SaveStatus status = SqliteFailure(entry.db, rc, file, "reading \"" + std::string(key) + "\"");
    LogError(status.message);
    return status;
  }
  // Catches rows missing at the end, which the seq check cannot see: a count of 3 with only rows 0
  // and 1.
  if (out.size() != static_cast<std::size_t>(count)) return Damaged(file, key);
  return {};
}

// Declared ahead because Load calls it before its definition.
template <class T>
void ReadValue(Entry* entry, std::string_view key, std::string_view file, const SaveSettings& settings,
               SaveRead<T>& result);

// The common path of the typed loads. The fallback goes into the result first and is replaced only
// after a complete, successful read, so every early return hands it back together with the reason
// in the status.
template <class T>
SaveRead<T> Load(std::string_view key, std::string_view file, T fallback, const SaveSettings& settings) {
  SaveRead<T> result;
  result.value = std::move(fallback);
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  // Held until ReadValue is done, because the Entry belongs to the store and other calls reach it
  // under the same mutex.
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, result.status);
  if (!entry) return result;
  ReadValue(entry, key, file, settings, result);
  return result;
}

// Reads one key through an open Entry and takes no lock itself. result.value changes only on
// success. A missing key is reported without a log line, a wrong type is logged as a warning, and
// the other failures are logged as errors.
template <class T>
void ReadValue(Entry* entry, std::string_view key, std::string_view file, const SaveSettings& settings,
               SaveRead<T>& result) {
  Statement get(*entry, "SELECT type, encrypted, value FROM tl_values WHERE key = ?");
  get.Text(1, key);
  int rc = get.Step();
  // SQLITE_DONE on the first step means that no row matched, which is an ordinary answer and not a
  // database error.
  if (rc == SQLITE_DONE) {
    result.status = Status(SaveError::Missing, std::string(file) + ": no key \"" + std::string(key) + "\"");
    return;
  }
  if (rc != SQLITE_ROW) {
    result.status = SqliteFailure(entry->db, rc, file, "reading \"" + std::string(key) + "\"");
    LogError(result.status.message);
    return;
  }
  int type = get.ColumnInt(0);
  bool encrypted = get.ColumnInt(1) != 0;
  Bytes bytes = get.ColumnBlob(2);
  // Record lists have two stored forms, and LoadRecordList accepts both: a stored type of 7
  // (kRecordRows) passes although TypeOf gives 6 (kRecordList) for the requested list.
  const bool rows = type == kRecordRows && TypeOf<T>() == kRecordList;
  if (type != TypeOf<T>() && !rows) {
    result.status = Status(SaveError::WrongType, std::string(file) + ": key \"" + std::string(key) + "\" holds " +
                                                     TypeName(type) + ", not " + TypeName(TypeOf<T>()));
    LogWarning(result.status.message);
    return;
  }
  // For a rows list this opens only the count; LoadRows opens the rows one by one.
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
      return;
    }
    bytes = std::move(*plain);
  }
  // Decoded into a local because a failed Decode may already have written to its output, and that
  // must not replace the caller's fallback.
  T value{};
  // Decided at compile time, since LoadRows takes only a vector of records and the call would not
  // compile for the other types.
  if constexpr (std::is_same_v<T, std::vector<SaveRecord>>) {
    if (rows) {
      result.status = LoadRows(*entry, key, file, settings, encrypted, bytes, value);
      if (result.status.Ok()) result.value = std::move(value);
      return;
    }
  }
  if (!Decode(bytes, value)) {
    result.status = Status(SaveError::NotASaveFile, std::string(file) + ": damaged value of \"" + std::string(key) + "\"");
    LogError(result.status.message);
    return;
  }
  result.value = std::move(value);
}

// Copies the key, because an op can wait in a Batch until Commit, longer than the caller's view
// may live. The encoded bytes are moved in.
SaveFile::Batch::Op MakeOp(std::string_view key, int type, Bytes encoded) {
  SaveFile::Batch::Op op;
  op.key = std::string(key);
  op.type = type;
  op.encoded = std::move(encoded);
  return op;
}

// A single save is a list of one op given to Apply, so it takes the same write path as a batch.
SaveStatus Single(std::string_view key, int type, Bytes encoded, std::string_view file, const SaveSettings& settings) {
  std::vector<SaveFile::Batch::Op> ops;
  ops.push_back(MakeOp(key, type, std::move(encoded)));
  return Apply(file, settings, ops);
}

}  // namespace

// ---- SaveSettings ----

SaveSettings& SaveSettings::Default() {
  // One shared, changeable object, created on first use. A change made through the reference is
  // seen by everyone who uses the defaults afterwards.
  static SaveSettings settings;
  return settings;
}

// An empty `folder` means the data folder, looked up again on each call.
std::string SaveSettings::Folder() const { return folder.empty() ? DataFolder() : folder; }

// ---- SaveFile ----

SaveStatus SaveFile::SaveInt(std::string_view key, std::int32_t value, std::string_view file,
                             const SaveSettings& settings) {
  // The type tag and the encoder must belong together: on load, ReadValue compares the tag with
  // TypeOf<T> and picks Decode by T. The same holds for the other typed saves and for their Batch
  // versions.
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
  // Stores the whole list as one value, so changing one record rewrites them all;
  // Batch::SaveRecordRows avoids that for long lists.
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

// Answers whether a key is stored without looking at its type or decoding it, so it can say true
// for a value that a typed load would refuse.
SaveRead<bool> SaveFile::KeyExists(std::string_view key, std::string_view file, const SaveSettings& settings) {
  SaveRead<bool> result;
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, result.status);
  if (!entry) {
    // No file means no key: the Missing status is cleared and the answer is a plain false. Other
    // failures to open the file keep their status.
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

// Reads an int while avoiding a lasting open of the file. If the store already has the file open,
// if there is no file, or if the read-only open fails, it ends in LoadInt. Otherwise it answers
// from the values remembered for the file's current stamp, or opens a connection for this one
// read.
SaveRead<std::int32_t> SaveFile::PeekInt(std::string_view key, std::string_view file, std::int32_t fallback,
                                         const SaveSettings& settings) {
  SaveRead<std::int32_t> result;
  result.value = fallback;
  auto path = Resolve(file, settings, false, result.status);
  if (!path) return result;
  {
    Store& store = TheStore();
    std::lock_guard lock(store.mutex);
    sqlite3* db = nullptr;
    const std::optional<FileStamp> stamp = StampOf(*path);
    if (!store.IsOpen(*path) && stamp) {
      // The key is noted before the cache is searched, so keys answered from the cache are
      // recorded too.
      store.peekedKeys.emplace(key);
      auto seen = store.peeked.find(*path);
      // Remembered values count only while the file's stamp is unchanged; after a change to the
      // file the key is read again.
      if (seen != store.peeked.end() && seen->second.stamp == *stamp) {
        if (auto value = seen->second.values.find(std::string(key)); value != seen->second.values.end()) {
          result.value = value->second;
          return result;
        }
      }
    }
    if (!store.IsOpen(*path) && stamp) store.Release(*path);
    if (!store.IsOpen(*path) && stamp &&
        sqlite3_open_v2(path->c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
      sqlite3_extended_result_codes(db, 1);
      // A temporary Entry that is never handed to the store, so ReadValue can be reused while the
      // store still counts the file as not open.
      Entry glance;
      glance.db = db;
      ReadValue(&glance, key, file, settings, result);
      // Must come before the close: sqlite3_close refuses with SQLITE_BUSY while prepared
      // statements remain, and the connection would leak.
      FinalizeStatements(glance);
      sqlite3_close(db);
      // Remembered only if the stamp is the same after the read as before it; otherwise the value
      // might belong to either state of the file. Failed reads, a missing key among them, are not
      // remembered.
      if (result.Ok() && StampOf(*path) == stamp) {
        Store::Peeked& seen = store.peeked[*path];
        // Values kept under an older stamp are dropped together, so that one stamp covers all
        // values of a path.
        if (!(seen.stamp == *stamp)) seen = Store::Peeked{*stamp, {}};
        seen.values[std::string(key)] = result.value;
      }
      return result;
    }
    // SQLite can hand back a connection even when opening fails, and it still has to be closed. If
    // none was opened, db is null and the call does nothing.
    sqlite3_close(db);
  }
  // Called after the block above has released the mutex, because LoadInt locks it again.
  return LoadInt(key, file, fallback, settings);
}

// Tells whether one stored row equals `record`, so a caller can find out which rows SaveRecordRows
// may keep. Every failure answers false: no file, a key not stored as rows, no such row, or no
// keys to decrypt it. False therefore means "not known to be equal".
bool SaveFile::RecordRowIs(std::string_view key, std::size_t index, const SaveRecord& record, std::string_view file,
                           const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  if (!path) return false;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = store.Acquire(*path, file, status);
  if (!entry || !HasRowsTable(*entry)) return false;
  Statement head(*entry, "SELECT type, encrypted FROM tl_values WHERE key = ?");
  head.Text(1, key);
  if (head.Step() != SQLITE_ROW || head.ColumnInt(0) != kRecordRows) return false;
  const bool encrypted = head.ColumnInt(1) != 0;
  Statement get(*entry, "SELECT value FROM tl_rows WHERE key = ? AND seq = ?");
  get.Text(1, key);
  get.Int64(2, static_cast<std::int64_t>(index));
  if (get.Step() != SQLITE_ROW) return false;
  std::optional<Bytes> plain = get.ColumnBlob(0);
  if (encrypted) {
    const Keys* keys = nullptr;
    if (!KeysFor(*entry, settings, file, false, keys).Ok() || !keys) return false;
    // Key name and type have to match what LoadRows passes to Open for the same row.
    plain = Open(*keys, RowKey(key, static_cast<std::int64_t>(index)), kRecordRows, *plain);
  }
  // Compares encoded bytes, not field values: a NaN equals the same NaN, while 0.0 and -0.0
  // differ.
  return plain && *plain == EncodeRecord(record);
}

SaveStatus SaveFile::DeleteKey(std::string_view key, std::string_view file, const SaveSettings& settings) {
  // Without a file there is nothing to delete, so this counts as success and no batch is started.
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
    // A listing that broke off is emptied, so a caller does not take part of the keys for all of
    // them.
    result.value.clear();
    result.status = SqliteFailure(entry->db, rc, file, "listing keys");
    LogError(result.status.message);
  }
  return result;
}

// Checks the file's stamp without opening it as a database, so a file that is not a valid save
// still counts as existing. A name that cannot be resolved answers false.
bool SaveFile::FileExists(std::string_view file, const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  return path && StampOf(*path).has_value();
}

SaveStatus SaveFile::CopyFile(std::string_view from, std::string_view to, const SaveSettings& settings) {
  SaveStatus status;
  std::string source, target;
  if (!ResolveMove(from, to, settings, source, target, status)) return status;
  // Copying a file onto itself succeeds at once, before the check that it exists.
  if (source == target) return {};
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  if (!StampOf(source)) return Status(SaveError::Missing, std::string(from) + ": no such save file to copy");
  // Has to precede the read: with a write-ahead log, recent commits can sit in a file beside the
  // database, and a copy of the main file alone would lack them.
  store.Checkpoint(source, from);
  std::string error;
  auto bytes = ReadWholeFile(source, kMaxSaveFileBytes, error);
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
  // Both names are settled before the rename, since the store may hold either file open: the
  // source is about to change its name and the target to be replaced.
  store.Settle(source, from);
  store.Settle(target, to);
  // rename replaces an existing target in one step. The folders are synced afterwards because the
  // new name is an entry in the folder, not part of the file. A failed sync is reported as Io just
  // like a failed rename.
  if (::rename(source.c_str(), target.c_str()) != 0 || !SyncFolder(ParentFolder(target)) ||
      !SyncFolder(ParentFolder(source))) {
    status = Status(SaveError::Io, std::string(from) + ": cannot rename to " + std::string(to) + ": " +
                                       std::strerror(errno));
    LogError(status.message);
  }
  return status;
}

// Succeeds when the file is already gone, so it can be repeated without harm.
SaveStatus SaveFile::DeleteFile(std::string_view file, const SaveSettings& settings) {
  SaveStatus status;
  auto path = Resolve(file, settings, false, status);
  if (!path) return status;
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  // The store lets go of the file before the unlink; otherwise an open connection would go on
  // working on a file that no longer has a name.
  store.Drop(*path, Store::Close::Discard);
  if (::unlink(path->c_str()) != 0 && errno != ENOENT) {
    status = Status(SaveError::Io, std::string(file) + ": cannot delete: " + std::strerror(errno));
    LogError(status.message);
    return status;
  }
  // Runs for an absent main file too, which clears side files left behind without one.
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
  // Brings the main file up to date before its bytes are read, as in CopyFile.
  store.Checkpoint(*path, file);
  std::string error;
  auto bytes = ReadWholeFile(*path, kMaxSaveFileBytes, error);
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
  // The bytes replace the whole file, so keys saved in it earlier are gone unless the bytes
  // contain them.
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

// The batch's save calls encode at once and only queue the result. The caller may change or free
// the value right after the call, and nothing reaches the file before Commit.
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
// Saves a list kept as rows by writing only its end. The first `keep` rows stay as stored and
// `tail` follows them: with keep 3 and two records in `tail`, the key's value is the count 5 and
// two rows are encoded. LoadRows will then expect seq 0 to 4, so the first `keep` rows must
// already be stored under this key.
SaveFile::Batch& SaveFile::Batch::SaveRecordRows(std::string_view key, std::size_t keep,
                                                 const std::vector<SaveRecord>& tail) {
  Op op = MakeOp(key, kRecordRows, EncodeInt(static_cast<std::int32_t>(keep + tail.size())));
  op.keepRows = keep;
  op.rows.reserve(tail.size());
  for (const SaveRecord& record : tail) op.rows.push_back(EncodeRecord(record));
  ops_.push_back(std::move(op));
  return *this;
}

// A deletion is an op with only its key set; type and bytes keep their defaults. It is queued
// among the saves in call order.
SaveFile::Batch& SaveFile::Batch::DeleteKey(std::string_view key) {
  Op op;
  op.key = std::string(key);
  ops_.push_back(std::move(op));
  return *this;
}

SaveStatus SaveFile::Batch::Commit() {
  // The ops leave the batch before Apply runs, so the batch is empty afterwards whether or not the
  // write succeeds. It can be filled again, but a second Commit does not retry failed ops: it
  // finds nothing and returns success.
  std::vector<Op> ops = std::move(ops_);
  ops_.clear();
  if (ops.empty()) return {};
  return Apply(file_, settings_, ops);
}

namespace save_detail {

// Reads an int through an Entry the caller already has. It takes no lock, so the caller must hold
// the store's mutex if the Entry is the store's. `value` is untouched on failure, which lets the
// caller set a default first.
bool ReadIntOf(Entry& entry, std::string_view key, std::string_view file, const SaveSettings& settings,
               std::int32_t& value) {
  SaveRead<std::int32_t> result;
  ReadValue(&entry, key, file, settings, result);
  if (!result.Ok()) return false;
  value = result.value;
  return true;
}

}  // namespace save_detail

}  // namespace engine
