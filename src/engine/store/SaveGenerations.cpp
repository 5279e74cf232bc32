// Backup generations: each rotation makes its new newest generation under a temporary name (from the oldest,
// brought up to date, else a whole copy) and syncs it, then renames the generations one older and the new one
// into place, with one folder sync at the end. A crash before that sync leaves every generation name on a
// whole file; at worst a generation is missing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataFolder.h"
#include "engine/store/SaveFile.h"
#include "engine/store/SaveStore.h"

namespace engine {
namespace {

using namespace save_detail;
using namespace store_detail;

struct Prepared {
  std::vector<std::string> paths;  // the generations, newest first
  std::vector<std::string> names;
  std::string temp;
  std::string source, file;  // the main file
  std::uint64_t commits = 0;  // its commit count when the new newest was made
  std::size_t run = 0;        // rotations in a row made from that count, this one included
  // What PeekInt knew of each generation before the renames (nothing: not known or no longer good).
  std::vector<std::optional<std::map<std::string, std::int32_t>>> peeked;
  // Every generation there and as this process's last rotation left it, none open otherwise: nothing lies
  // beside them to settle or clear away.
  bool known = false;
  std::vector<std::optional<FileStamp>> stamps;  // the generations' before the renames
  std::vector<std::unique_ptr<KeptGeneration>> kept;  // the generations kept open, before the renames
  std::unique_ptr<KeptGeneration> made;  // the new newest, when kept open
};

void RemoveTemp(const std::string& temp) {
  ::unlink(temp.c_str());
  RemoveSidecars(temp);
  ::unlink((temp + "-journal").c_str());
}

// A copy of the open database of `source` (journal included) as a self-contained file at `temp` (not synced).
SaveStatus CopyDatabase(Store& store, const std::string& source, std::string_view file, const std::string& temp) {
  SaveStatus status;
  Entry* entry = store.Acquire(source, file, status);
  if (!entry) return status;
  RemoveTemp(temp);
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  // Nothing reads the copy before it is synced and renamed: it needs no journal of its own.
  if (rc == SQLITE_OK) Exec(dest, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", &rc);
  if (rc == SQLITE_OK) {
    sqlite3_backup* copy = sqlite3_backup_init(dest, "main", entry->db, "main");
    if (copy == nullptr) {
      rc = sqlite3_errcode(dest);
    } else {
      rc = sqlite3_backup_step(copy, -1);
      int finished = sqlite3_backup_finish(copy);
      rc = rc == SQLITE_DONE ? finished : rc;
    }
  }
  if (rc != SQLITE_OK) status = SqliteFailure(dest, rc, file, "copying");
  sqlite3_close(dest);
  if (!status.Ok()) RemoveTemp(temp);
  return status;
}

// One column's value, compared as SQLite stores it.
struct Cell {
  int type = SQLITE_NULL;
  std::int64_t integer = 0;
  double real = 0;
  std::string bytes;
  bool operator==(const Cell&) const = default;
};

Cell CellOf(Statement& row, int i) {
  sqlite3_value* value = row.ColumnValue(i);
  Cell cell;
  cell.type = sqlite3_value_type(value);
  if (cell.type == SQLITE_INTEGER) cell.integer = sqlite3_value_int64(value);
  else if (cell.type == SQLITE_FLOAT) cell.real = sqlite3_value_double(value);
  else if (cell.type != SQLITE_NULL) {
    const auto* data = static_cast<const char*>(sqlite3_value_blob(value));
    cell.bytes.assign(data ? data : "", static_cast<std::size_t>(sqlite3_value_bytes(value)));
  }
  return cell;
}

// One table as a generation is brought up to date: its rows keyed by the first column.
struct TableSql {
  const char* select;
  const char* upsert;
  const char* drop;
  int columns;
};
constexpr TableSql kMetaTable{"SELECT name, value FROM tl_meta", "INSERT OR REPLACE INTO tl_meta VALUES(?, ?)",
                              "DELETE FROM tl_meta WHERE name = ?", 2};
constexpr TableSql kValuesTable{"SELECT key, type, encrypted, value FROM tl_values",
                                "INSERT OR REPLACE INTO tl_values VALUES(?, ?, ?, ?)",
                                "DELETE FROM tl_values WHERE key = ?", 4};
using TableRows = std::map<std::string, std::vector<Cell>>;

bool ReadTable(KeptGeneration& dest, const TableSql& table, TableRows& rows, int& rc) {
  Statement read(dest.db, dest.statements, table.select);
  if (!read.Prepared()) {
    rc = read.PrepareCode();
    return false;
  }
  while ((rc = read.Step()) == SQLITE_ROW) {
    std::vector<Cell>& row = rows[read.ColumnText(0)];
    for (int i = 1; i < table.columns; ++i) row.push_back(CellOf(read, i));
  }
  return rc == SQLITE_DONE;
}

// Makes `table` of `dest`, which holds `theirs`, hold what it holds in `main`: only the rows that differ are
// written, so the generation's flush carries little more than what changed.
bool SyncTable(Entry& main, KeptGeneration& dest, const TableSql& table, TableRows theirs, int& rc) {
  Statement read(main, table.select);
  if (!read.Prepared()) {
    rc = read.PrepareCode();
    return false;
  }
  while ((rc = read.Step()) == SQLITE_ROW) {
    auto it = theirs.find(read.ColumnText(0));
    bool same = it != theirs.end();
    for (int i = 1; same && i < table.columns; ++i) same = it->second[static_cast<std::size_t>(i - 1)] == CellOf(read, i);
    if (it != theirs.end()) theirs.erase(it);
    if (same) continue;
    Statement write(dest.db, dest.statements, table.upsert);
    if (!write.Prepared()) {
      rc = write.PrepareCode();
      return false;
    }
    for (int i = 0; i < table.columns; ++i) write.Value(i + 1, read.ColumnValue(i));
    if ((rc = write.Step()) != SQLITE_DONE) return false;
  }
  if (rc != SQLITE_DONE) return false;
  for (const auto& [key, row] : theirs) {
    Statement drop(dest.db, dest.statements, table.drop);
    drop.Text(1, key);
    if ((rc = drop.Step()) != SQLITE_DONE) return false;
  }
  rc = SQLITE_DONE;
  return true;
}

// One statement of the generation's, kept compiled; rc is SQLITE_DONE when it ran.
int Run(KeptGeneration& dest, const char* sql) {
  Statement run(dest.db, dest.statements, sql);
  return run.Prepared() ? run.Step() : run.PrepareCode();
}

// The rows of `key` in `main` from `from` on, appended to `dest` (which holds none of them).
bool CopyRows(Entry& main, KeptGeneration& dest, const std::string& key, std::int64_t from, int& rc) {
  Statement read(main, "SELECT seq, tag, value FROM tl_rows WHERE key = ? AND seq >= ? ORDER BY seq");
  read.Text(1, key);
  read.Int64(2, from);
  Statement put(dest.db, dest.statements, "INSERT INTO tl_rows VALUES(?, ?, ?, ?)");
  if (!put.Prepared()) {
    rc = put.PrepareCode();
    return false;
  }
  while ((rc = read.Step()) == SQLITE_ROW) {
    put.Text(1, key);
    for (int i = 0; i < 3; ++i) put.Value(i + 2, read.ColumnValue(i));
    if ((rc = put.Step()) != SQLITE_DONE) return false;
    put.Reset();
  }
  return rc == SQLITE_DONE;
}

bool CutRows(KeptGeneration& dest, const std::string& key, std::int64_t from, int& rc) {
  Statement cut(dest.db, dest.statements, "DELETE FROM tl_rows WHERE key = ? AND seq >= ?");
  if (!cut.Prepared()) {
    rc = cut.PrepareCode();
    return false;
  }
  cut.Text(1, key);
  cut.Int64(2, from);
  return (rc = cut.Step()) == SQLITE_DONE;
}

// What `delta` names, written from the open `main` into `dest`, which held main's contents from before it.
bool WriteDelta(Entry& main, KeptGeneration& dest, const Change& delta, int& rc) {
  for (const std::string& key : delta.keys) {
    Statement get(main, "SELECT type, encrypted, value FROM tl_values WHERE key = ?");
    get.Text(1, key);
    rc = get.Step();
    if (rc == SQLITE_ROW) {
      // Most keys a save writes hold what they held: a page written for nothing costs the flush.
      Statement theirs(dest.db, dest.statements, "SELECT type, encrypted, value FROM tl_values WHERE key = ?");
      if (!theirs.Prepared()) {
        rc = theirs.PrepareCode();
        return false;
      }
      theirs.Text(1, key);
      rc = theirs.Step();
      if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
      bool same = rc == SQLITE_ROW;
      for (int i = 0; same && i < 3; ++i) same = CellOf(get, i) == CellOf(theirs, i);
      if (same) continue;
      // An update in place touches only the row's pages, not the key index nor the free list.
      Statement put(dest.db, dest.statements,
                    "INSERT INTO tl_values(key, type, encrypted, value) VALUES(?, ?, ?, ?) ON CONFLICT(key) DO UPDATE"
                    " SET type = excluded.type, encrypted = excluded.encrypted, value = excluded.value");
      if (!put.Prepared()) {
        rc = put.PrepareCode();
        return false;
      }
      put.Text(1, key);
      for (int i = 0; i < 3; ++i) put.Value(i + 2, get.ColumnValue(i));
      if ((rc = put.Step()) != SQLITE_DONE) return false;
    } else if (rc == SQLITE_DONE) {
      Statement drop(dest.db, dest.statements, kValuesTable.drop);
      if (!drop.Prepared()) {
        rc = drop.PrepareCode();
        return false;
      }
      drop.Text(1, key);
      if ((rc = drop.Step()) != SQLITE_DONE) return false;
    } else {
      return false;
    }
  }
  for (const auto& [key, from] : delta.rowsFrom)
    if (!CutRows(dest, key, from, rc) || !CopyRows(main, dest, key, from, rc)) return false;
  return true;
}

// Makes `dest` hold what the open `main` holds by comparing the two: its settings and keyed values where they
// differ, each rows list from the first row the two do not share. Rows are only ever replaced from some place
// to the end and each insert draws its own tag, so two files with the same tag at the same place hold the same
// rows before it: that place is found by bisection.
bool CompareInto(Entry& main, KeptGeneration& dest, int& rc) {
  TableRows meta, values;
  if (!ReadTable(dest, kMetaTable, meta, rc) || !ReadTable(dest, kValuesTable, values, rc)) {
    if ((rc & 0xFF) == SQLITE_ERROR) rc = SQLITE_NOTADB;  // no such table
    return false;
  }
  const auto format = meta.find("format");
  if (format == meta.end() || format->second.front().bytes != kFormatName) {
    rc = SQLITE_NOTADB;
    return false;
  }
  std::vector<std::string> destLists;
  for (const auto& [key, row] : values)
    if (row.front().type == SQLITE_INTEGER && row.front().integer == kRecordRows) destLists.push_back(key);
  const bool destRows = sqlite3_table_column_metadata(dest.db, "main", "tl_rows", nullptr, nullptr, nullptr, nullptr,
                                                      nullptr, nullptr) == SQLITE_OK;
  if (!SyncTable(main, dest, kMetaTable, std::move(meta), rc) || !SyncTable(main, dest, kValuesTable, std::move(values), rc))
    return false;
  std::vector<std::string> mainLists;
  if (HasRowsTable(main)) {
    Statement lists(main, "SELECT key FROM tl_values WHERE type = 7");
    while (lists.Step() == SQLITE_ROW) mainLists.push_back(lists.ColumnText(0));
  }
  if (mainLists.empty()) {
    if (destRows && !Exec(dest.db, "DROP TABLE tl_rows", &rc)) return false;
    return true;
  }
  if (!destRows && !Exec(dest.db, kRowsTableSql, &rc)) return false;
  for (const std::string& key : destLists) {
    if (std::find(mainLists.begin(), mainLists.end(), key) != mainLists.end()) continue;
    if (!CutRows(dest, key, 0, rc)) return false;
  }
  Statement mainLast(main, "SELECT seq FROM tl_rows WHERE key = ? ORDER BY seq DESC LIMIT 1");
  Statement destLast(dest.db, dest.statements, "SELECT seq FROM tl_rows WHERE key = ? ORDER BY seq DESC LIMIT 1");
  Statement mainTag(main, "SELECT tag FROM tl_rows WHERE key = ? AND seq = ?");
  Statement destTag(dest.db, dest.statements, "SELECT tag FROM tl_rows WHERE key = ? AND seq = ?");
  for (const std::string& key : mainLists) {
    auto count = [&](Statement& last) {
      last.Reset();
      last.Text(1, key);
      return last.Step() == SQLITE_ROW ? last.ColumnInt64(0) + 1 : std::int64_t{0};
    };
    auto tag = [&](Statement& get, std::int64_t seq) {
      get.Reset();
      get.Text(1, key);
      get.Int64(2, seq);
      return get.Step() == SQLITE_ROW ? std::optional<std::int64_t>(get.ColumnInt64(0)) : std::nullopt;
    };
    auto alike = [&](std::int64_t seq) {
      const auto mine = tag(mainTag, seq);
      return mine && mine == tag(destTag, seq);
    };
    // The longest shared beginning: row j - 1 alike means rows 0 .. j - 1 alike. Mostly the list only grew
    // since, and its last row answers at once.
    std::int64_t lo = 0, hi = std::min(count(mainLast), count(destLast));
    if (hi > 0 && alike(hi - 1)) lo = hi;
    while (lo < hi) {
      const std::int64_t mid = (lo + hi + 1) / 2;
      if (alike(mid - 1)) lo = mid;
      else hi = mid - 1;
    }
    mainLast.Reset();
    destLast.Reset();
    mainTag.Reset();
    destTag.Reset();
    if (!CutRows(dest, key, lo, rc) || !CopyRows(main, dest, key, lo, rc)) return false;
  }
  return true;
}

// Opens the generation at `path` to be kept: its lock held, its journal in memory (a failure rolls back, and
// nothing reads it before it is synced and renamed), and in rollback mode before it moves, as a journal of its
// own would be looked for under the name it was opened by.
SaveStatus OpenGeneration(const std::string& path, std::string_view file, std::unique_ptr<KeptGeneration>& out) {
  auto kept = std::make_unique<KeptGeneration>();
  int rc = sqlite3_open_v2(path.c_str(), &kept->db, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(kept->db, 1);
    // Read first: a file made as a copy of a main file still says it has a side journal, and only a
    // connection that has seen that takes the file out of it.
    if (Exec(kept->db, "PRAGMA locking_mode=EXCLUSIVE; PRAGMA cache_size=-256; SELECT count(*) FROM sqlite_master", &rc) &&
        Exec(kept->db, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", &rc)) {
      Statement mode(kept->db, "PRAGMA journal_mode");
      rc = mode.Step();
      if (rc == SQLITE_ROW && mode.ColumnText(0) == "memory") {
        out = std::move(kept);
        return {};
      }
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_ERROR;
    }
  }
  return SqliteFailure(kept->db, rc == SQLITE_OK ? SQLITE_ERROR : rc, file, "opening its oldest generation");
}

// Brings `dest` (the generation that goes, renamed to the new newest's temporary name) up to the contents of
// the open `main`, in one transaction: with `delta` (all main changed since dest's contents) by writing only
// that, else by comparing the two.
SaveStatus UpdateInto(Entry& main, std::string_view file, KeptGeneration& dest, const Change* delta) {
  int rc = Run(dest, "BEGIN");
  bool ok = rc == SQLITE_DONE;
  if (ok) ok = delta && !delta->wide ? WriteDelta(main, dest, *delta, rc) : CompareInto(main, dest, rc);
  if (ok) ok = (rc = Run(dest, "COMMIT")) == SQLITE_DONE;
  if (ok) return {};
  SaveStatus status = SqliteFailure(dest.db, rc == SQLITE_OK || rc == SQLITE_DONE ? SQLITE_ERROR : rc, file,
                                    "updating a generation");
  if (!sqlite3_get_autocommit(dest.db)) Run(dest, "ROLLBACK");
  return status;
}

// All `main` changed after its commit `since`; nothing when that is no longer known.
std::optional<Change> ChangesSince(const Entry& main, std::uint64_t since) {
  Change all;
  if (since == main.commits) return all;
  if (since > main.commits || main.changes.empty() || main.changes.front().commit > since + 1) return std::nullopt;
  for (const Change& change : main.changes)
    if (change.commit > since) all.Merge(change);
  return all;
}

// The new generation's contents and size on disk: all a reader needs, and all its rename must wait for. Its
// times are left to the folder sync's journal commit (a full fsync would spend a commit of its own on them).
bool SyncFileData(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool ok = ::fdatasync(fd) == 0;
  ::close(fd);
  return ok;
}

std::vector<std::optional<FileStamp>> StampsOf(const std::vector<std::string>& paths) {
  std::vector<std::optional<FileStamp>> stamps;
  for (const std::string& path : paths) stamps.push_back(StampOf(path));
  return stamps;
}

// Runs every flush at once (the disk takes them together) and answers each one's result.
// Threads kept for the flushes of saves: starting one per flush costs about as much as a fast flush.
class Flushers {
 public:
  // The process's threads (a forked child has none of its parent's: it starts its own).
  static Flushers& Get() {
    static Flushers* flushers = nullptr;
    if (flushers == nullptr || flushers->pid_ != ::getpid()) flushers = new Flushers;  // kept for good
    return *flushers;
  }

  std::future<bool> Run(std::function<bool()> job) {
    std::packaged_task<bool()> task(std::move(job));
    std::future<bool> result = task.get_future();
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(task));
    // Each job its own thread: flushes that wait for one another would not overlap.
    if (jobs_.size() > idle_) std::thread([this] { Work(); }).detach();
    else wake_.notify_one();
    return result;
  }

 private:
  void Work() {
    std::unique_lock lock(mutex_);
    for (;;) {
      ++idle_;
      wake_.wait(lock, [this] { return !jobs_.empty(); });
      --idle_;
      std::packaged_task<bool()> task = std::move(jobs_.front());
      jobs_.pop_front();
      lock.unlock();
      task();
      lock.lock();
    }
  }

  const pid_t pid_ = ::getpid();
  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::packaged_task<bool()>> jobs_;
  std::size_t idle_ = 0;
};

std::vector<bool> FlushTogether(const std::vector<std::function<bool()>>& flushes) {
  std::vector<std::future<bool>> others;
  for (std::size_t i = 1; i < flushes.size(); ++i) others.push_back(Flushers::Get().Run(flushes[i]));
  std::vector<bool> results;
  if (!flushes.empty()) results.push_back(flushes.front()());
  for (std::future<bool>& other : others) results.push_back(other.get());
  return results;
}

// The rotation of RotateGenerations under the store's lock. `journal`, when not empty, names a main file whose
// last commit was left unsynced: it is flushed beside the new generations (whatever else fails) and its
// result goes to `journalStatus`; nothing is renamed unless it reached the disk.
SaveStatus Rotate(Store& store, const std::vector<SaveFile::Generations>& rotations, const SaveSettings& settings,
                  const std::string& journal, std::string_view journalFile, SaveStatus* journalStatus) {
  std::vector<Prepared> prepared;
  std::vector<std::function<bool()>> flushes;
  if (!journal.empty()) flushes.push_back([&journal] { return SyncJournal(journal); });
  auto flushJournal = [&](std::vector<bool>& results) {
    if (journal.empty()) return true;
    const bool ok = results.front();
    results.erase(results.begin());
    SaveStatus status;
    if (Entry* entry = store.Acquire(journal, journalFile, status); entry && ok) entry->unsynced = false;
    if (!ok && journalStatus)
      *journalStatus = Status(SaveError::Io, std::string(journalFile) + ": committing failed: the disk refused the flush");
    return ok;
  };
  auto abandon = [&](SaveStatus status) {
    for (const Prepared& p : prepared) RemoveTemp(p.temp);
    LogError(status.message);
    flushes.resize(journal.empty() ? 0 : 1);
    std::vector<bool> results = FlushTogether(flushes);
    if (!flushJournal(results) && journalStatus) LogError(journalStatus->message);
    return status;
  };
  std::string folder;
  std::set<std::string> folders;
  for (const SaveFile::Generations& rotation : rotations) {
    if (rotation.names.empty()) continue;
    SaveStatus status;
    auto source = Resolve(rotation.file, settings, false, status);
    if (!source) return abandon(status);
    Prepared p;
    for (const std::string& name : rotation.names) {
      auto path = Resolve(name, settings, false, status);
      if (!path) return abandon(status);
      p.paths.push_back(*path);
    }
    p.names = rotation.names;
    p.source = *source;
    p.file = rotation.file;
    p.temp = p.paths.front() + ".next";
    Entry* main = store.Acquire(*source, rotation.file, status);
    if (!main) return abandon(status);
    p.stamps = StampsOf(p.paths);
    // Every generation already made from these very contents: the rotation would change nothing in them.
    auto& memo = main->rotated;
    const bool trusted = memo && memo->paths == p.paths && memo->stamps == p.stamps;
    const bool unchanged = trusted && memo->commits == main->commits;
    if (unchanged && memo->run >= p.paths.size()) {
      ++main->rotated->run;
      continue;
    }
    p.run = unchanged ? memo->run + 1 : 1;
    p.commits = main->commits;
    // The generations kept open follow their files through the renames, unless a file changed behind our back.
    p.kept.resize(p.paths.size());
    if (trusted)
      for (std::size_t i = 0; i < memo->kept.size() && i < p.kept.size(); ++i) p.kept[i] = std::move(memo->kept[i]);
    if (memo) memo->kept.clear();
    p.known = trusted && std::all_of(p.stamps.begin(), p.stamps.end(), [](const auto& s) { return s.has_value(); }) &&
              std::none_of(p.paths.begin(), p.paths.end(), [&](const std::string& path) { return store.IsOpen(path); });
    folder = ParentFolder(p.paths.front());
    if (!p.known) {
      for (const std::string& path : p.paths) {
        if (folders.insert(ParentFolder(path)).second && !EnsureFolder(ParentFolder(path)))
          return abandon(Status(SaveError::Io, rotation.file + ": cannot create the folder " + ParentFolder(path)));
      }
    }
    // The generation that goes is brought up to date as the new newest: a save then writes what changed
    // since that generation, not the whole file. Anything amiss with it, and the copy is made whole.
    const std::string& oldest = p.paths.back();
    std::unique_ptr<KeptGeneration> dest = std::move(p.kept.back());
    bool updated = false;
    if (p.known && dest) {
      if (::rename(oldest.c_str(), p.temp.c_str()) == 0) {
        const std::optional<Change> delta = ChangesSince(*main, dest->madeAt);
        updated = UpdateInto(*main, rotation.file, *dest, delta ? &*delta : nullptr).Ok();
      }
    } else {
      dest.reset();
      store.Settle(oldest, p.names.back());
      RemoveTemp(p.temp);
      if (StampOf(oldest) && ::rename(oldest.c_str(), p.temp.c_str()) == 0) {
        RemoveSidecars(oldest);
        main = store.Acquire(*source, rotation.file, status);
        updated = main && OpenGeneration(p.temp, rotation.file, dest).Ok() &&
                  UpdateInto(*main, rotation.file, *dest, nullptr).Ok();
      }
    }
    if (!updated) {
      dest.reset();
      RemoveTemp(p.temp);
      status = CopyDatabase(store, *source, rotation.file, p.temp);
    }
    if (!status.Ok()) return abandon(status);
    if (dest) dest->madeAt = p.commits;
    p.made = std::move(dest);
    prepared.push_back(std::move(p));
  }
  SaveStage("copies");
  for (const Prepared& p : prepared) flushes.push_back([&temp = p.temp] { return SyncFileData(temp); });
  std::vector<bool> results = FlushTogether(flushes);
  const bool journalSynced = flushJournal(results);
  const bool synced = std::find(results.begin(), results.end(), false) == results.end();
  if (!journalSynced) {
    // The step may not be on disk: generations made from it must not push out the ones before it.
    for (const Prepared& p : prepared) RemoveTemp(p.temp);
    LogError(journalStatus->message);
    return *journalStatus;
  }
  if (!synced) {
    for (const Prepared& p : prepared) RemoveTemp(p.temp);
    SaveStatus status = Status(SaveError::Io, "save folder: the new backups could not be synced");
    LogError(status.message);
    return status;
  }
  SaveStage("flushed");
  SaveStatus result;
  auto failed = [&](const std::string& what) {
    if (result.Ok()) result = Status(SaveError::Io, what + ": " + std::strerror(errno));
    LogError(result.message);
  };
  for (Prepared& p : prepared) {
    for (std::size_t i = 0; i < p.paths.size(); ++i) {
      auto seen = store.peeked.find(p.paths[i]);
      if (seen == store.peeked.end()) {
        p.peeked.emplace_back();
        continue;
      }
      // The oldest was renamed (and perhaps settled) since its stamp was taken; its values are not carried on.
      const std::optional<FileStamp> stamp = i + 1 < p.paths.size() ? p.stamps[i] : std::nullopt;
      const bool good = stamp && seen->second.stamp == *stamp;
      p.peeked.push_back(good ? std::optional(seen->second.values) : std::nullopt);
      store.peeked.erase(seen);
    }
    for (std::size_t i = p.paths.size() - 1; i > 0; --i) {
      const std::string& older = p.paths[i];
      const std::string& newer = p.paths[i - 1];
      if (!p.known) {
        store.Settle(older, p.names[i]);
        store.Drop(older, Store::Close::Discard);
      }
      if (p.known || StampOf(newer)) {
        if (!p.known) store.Settle(newer, p.names[i - 1]);
        if (::rename(newer.c_str(), older.c_str()) != 0) failed(p.names[i - 1] + ": cannot rename to " + p.names[i]);
        SaveStage("renamed");
      } else if (::unlink(older.c_str()) != 0 && errno != ENOENT) {
        failed(p.names[i] + ": cannot delete");
      }
      if (!p.known) RemoveSidecars(older);
    }
    if (::rename(p.temp.c_str(), p.paths.front().c_str()) != 0) {
      failed(p.names.front() + ": cannot put the new copy in place");
      RemoveTemp(p.temp);
    }
    SaveStage("renamed");
  }
  if (!prepared.empty() && !SyncFolder(folder)) failed("save folder: cannot sync");
  for (Prepared& p : prepared) {
    SaveStatus status;
    Entry* main = store.Acquire(p.source, p.file, status);
    if (!main) continue;
    main->rotated.reset();
    if (!result.Ok()) continue;  // the names may not be what they should: the next rotation makes them anew
    std::vector<std::optional<FileStamp>> stamps = StampsOf(p.paths);
    // Each generation moved one older with what was known of it; the newest holds what the file holds now.
    std::vector<std::unique_ptr<KeptGeneration>> kept(p.paths.size());
    kept.front() = std::move(p.made);
    for (std::size_t i = p.paths.size() - 1; i > 0; --i) {
      kept[i] = std::move(p.kept[i - 1]);
      if (p.peeked[i - 1] && stamps[i]) store.peeked[p.paths[i]] = Store::Peeked{*stamps[i], *p.peeked[i - 1]};
    }
    Store::Peeked newest;
    for (const std::string& key : store.peekedKeys) {
      std::int32_t value = 0;
      if (ReadIntOf(*main, key, p.file, settings, value)) newest.values[key] = value;
    }
    if (stamps.front()) {
      newest.stamp = *stamps.front();
      store.peeked[p.paths.front()] = std::move(newest);
    }
    main->rotated = Entry::Rotated{p.commits, p.run, p.paths, std::move(stamps), std::move(kept)};
    // The folder sync above also put the journal's name on disk (which stays while the file is open).
    if (!main->journalOnDisk) main->journalOnDisk = StampOf(p.source + "-wal").has_value();
  }
  return result;
}

}  // namespace

SaveStatus SaveFile::RotateGenerations(const std::vector<Generations>& rotations, const SaveSettings& settings) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return Rotate(store, rotations, settings, {}, {}, nullptr);
}

SaveStatus SaveFile::Batch::CommitAndRotate(const RotationsOf& rotations) {
  std::vector<Op> ops = std::move(ops_);
  ops_.clear();
  if (ops.empty()) return RotateGenerations(rotations(), settings_);
  SaveStatus status = Apply(file_, settings_, ops, true);
  if (!status.Ok()) return status;
  SaveStage("step");
  SaveStatus path;
  auto source = Resolve(file_, settings_, false, path);
  const std::vector<Generations> wanted = rotations();
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  Entry* entry = source ? store.Acquire(*source, file_, path) : nullptr;
  const std::string journal = entry && entry->unsynced ? *source : std::string();
  Rotate(store, wanted, settings_, journal, file_, &status);
  return status;
}

}  // namespace engine
