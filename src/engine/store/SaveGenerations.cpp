// Backup generations: each rotation makes its new newest generation under a temporary name (from the oldest,
// brought up to date, else a whole copy) and syncs it, then renames the generations one older and the new one
// into place, with one folder sync at the end. A crash before that sync leaves every generation name on a
// whole file; at worst a generation is missing.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <future>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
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

// Every row `from` reads in `main` inserted by `to` into `dest` (the columns as they are).
bool CopyTable(Entry& main, sqlite3* dest, const char* from, const char* to, int columns, int& rc) {
  Statement read(main.db, from);
  Statement write(dest, to);
  if (!read.Prepared() || !write.Prepared()) {
    rc = read.Prepared() ? write.PrepareCode() : read.PrepareCode();
    return false;
  }
  while ((rc = read.Step()) == SQLITE_ROW) {
    for (int i = 0; i < columns; ++i) write.Value(i + 1, read.ColumnValue(i));
    if ((rc = write.Step()) != SQLITE_DONE) return false;
    write.Reset();
  }
  return rc == SQLITE_DONE;
}

// Brings `temp` (the generation that goes, renamed there) up to the contents of the open `main`: its settings
// and keyed values copied whole (they are few), each rows list from the first row the two do not share. Rows
// are only ever replaced from some place to the end and each insert draws its own tag, so two files with the
// same tag at the same place hold the same rows before it: that place is found by bisection.
SaveStatus UpdateInto(Entry& main, std::string_view file, const std::string& temp) {
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(temp.c_str(), &dest, SQLITE_OPEN_READWRITE, nullptr);
  auto fail = [&](std::string_view doing) {
    SaveStatus status = SqliteFailure(dest, rc == SQLITE_OK ? SQLITE_ERROR : rc, file, doing);
    sqlite3_close(dest);
    return status;
  };
  if (rc != SQLITE_OK) return fail("opening its oldest generation");
  sqlite3_extended_result_codes(dest, 1);
  // Its own journal in memory: a failure rolls back, and nothing reads it before it is synced and renamed.
  if (!Exec(dest, "PRAGMA journal_mode=MEMORY; PRAGMA synchronous=OFF", &rc)) return fail("opening its oldest generation");
  {
    Statement format(dest, "SELECT value FROM tl_meta WHERE name = 'format'");
    if (!format.Prepared() || format.Step() != SQLITE_ROW || format.ColumnText(0) != kFormatName) {
      rc = SQLITE_NOTADB;
      return fail("reading its oldest generation");
    }
  }
  std::vector<std::string> destLists;
  {
    Statement lists(dest, "SELECT key FROM tl_values WHERE type = 7");
    while (lists.Step() == SQLITE_ROW) destLists.push_back(lists.ColumnText(0));
  }
  bool destRows = false;
  {
    Statement find(dest, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'tl_rows'");
    destRows = find.Step() == SQLITE_ROW;
  }
  if (!Exec(dest, "BEGIN; DELETE FROM tl_meta; DELETE FROM tl_values", &rc)) return fail("updating a generation");
  bool ok = CopyTable(main, dest, "SELECT name, value FROM tl_meta", "INSERT INTO tl_meta VALUES(?, ?)", 2, rc) &&
            CopyTable(main, dest, "SELECT key, type, encrypted, value FROM tl_values",
                      "INSERT INTO tl_values VALUES(?, ?, ?, ?)", 4, rc);
  if (!ok) return fail("updating a generation");
  std::vector<std::string> mainLists;
  if (HasRowsTable(main)) {
    Statement lists(main.db, "SELECT key FROM tl_values WHERE type = 7");
    while (lists.Step() == SQLITE_ROW) mainLists.push_back(lists.ColumnText(0));
  }
  if (mainLists.empty()) {
    if (destRows && !Exec(dest, "DROP TABLE tl_rows", &rc)) return fail("updating a generation");
  } else {
    if (!destRows && !Exec(dest, kRowsTableSql, &rc)) return fail("updating a generation");
    for (const std::string& key : destLists) {
      if (std::find(mainLists.begin(), mainLists.end(), key) != mainLists.end()) continue;
      Statement drop(dest, "DELETE FROM tl_rows WHERE key = ?");
      drop.Text(1, key);
      if ((rc = drop.Step()) != SQLITE_DONE) return fail("updating a generation");
    }
    for (const std::string& key : mainLists) {
      auto count = [&](sqlite3* db) {
        Statement last(db, "SELECT seq FROM tl_rows WHERE key = ? ORDER BY seq DESC LIMIT 1");
        last.Text(1, key);
        return last.Step() == SQLITE_ROW ? last.ColumnInt64(0) + 1 : std::int64_t{0};
      };
      auto tag = [&](sqlite3* db, std::int64_t seq) {
        Statement get(db, "SELECT tag FROM tl_rows WHERE key = ? AND seq = ?");
        get.Text(1, key);
        get.Int64(2, seq);
        return get.Step() == SQLITE_ROW ? std::optional<std::int64_t>(get.ColumnInt64(0)) : std::nullopt;
      };
      // The longest shared beginning: row j - 1 alike means rows 0 .. j - 1 alike.
      std::int64_t lo = 0, hi = std::min(count(main.db), count(dest));
      while (lo < hi) {
        const std::int64_t mid = (lo + hi + 1) / 2;
        const auto mine = tag(main.db, mid - 1);
        if (mine && mine == tag(dest, mid - 1)) lo = mid;
        else hi = mid - 1;
      }
      Statement cut(dest, "DELETE FROM tl_rows WHERE key = ? AND seq >= ?");
      cut.Text(1, key);
      cut.Int64(2, lo);
      if ((rc = cut.Step()) != SQLITE_DONE) return fail("updating a generation");
      Statement read(main.db, "SELECT seq, tag, value FROM tl_rows WHERE key = ? AND seq >= ? ORDER BY seq");
      read.Text(1, key);
      read.Int64(2, lo);
      Statement put(dest, "INSERT INTO tl_rows VALUES(?, ?, ?, ?)");
      while ((rc = read.Step()) == SQLITE_ROW) {
        put.Text(1, key);
        for (int i = 0; i < 3; ++i) put.Value(i + 2, read.ColumnValue(i));
        if ((rc = put.Step()) != SQLITE_DONE) return fail("updating a generation");
        put.Reset();
      }
      if (rc != SQLITE_DONE) return fail("updating a generation");
    }
  }
  if (!Exec(dest, "COMMIT", &rc)) return fail("updating a generation");
  sqlite3_close(dest);
  return {};
}

}  // namespace

SaveStatus SaveFile::RotateGenerations(const std::vector<Generations>& rotations, const SaveSettings& settings) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  std::vector<Prepared> prepared;
  auto abandon = [&](SaveStatus status) {
    for (const Prepared& p : prepared) RemoveTemp(p.temp);
    LogError(status.message);
    return status;
  };
  std::string folder;
  for (const Generations& rotation : rotations) {
    if (rotation.names.empty()) continue;
    SaveStatus status;
    auto source = Resolve(rotation.file, settings, false, status);
    if (!source) return abandon(status);
    Prepared p;
    for (const std::string& name : rotation.names) {
      auto path = Resolve(name, settings, true, status);
      if (!path) return abandon(status);
      p.paths.push_back(*path);
    }
    p.names = rotation.names;
    p.temp = p.paths.front() + ".next";
    folder = ParentFolder(p.paths.front());
    // The generation that goes is brought up to date as the new newest: a save then writes what changed
    // since that generation, not the whole file. Anything amiss with it, and the copy is made whole.
    const std::string& oldest = p.paths.back();
    Entry* main = store.Acquire(*source, rotation.file, status);
    if (!main) return abandon(status);
    store.Settle(oldest, p.names.back());
    RemoveTemp(p.temp);
    bool updated = false;
    if (StampOf(oldest) && ::rename(oldest.c_str(), p.temp.c_str()) == 0) {
      RemoveSidecars(oldest);
      updated = UpdateInto(*main, rotation.file, p.temp).Ok();
      if (!updated) RemoveTemp(p.temp);
    }
    if (!updated) status = CopyDatabase(store, *source, rotation.file, p.temp);
    if (!status.Ok()) return abandon(status);
    prepared.push_back(std::move(p));
  }
  // The new generations go to disk together: the disk takes the flushes at once.
  std::vector<std::future<bool>> syncs;
  for (const Prepared& p : prepared)
    syncs.push_back(std::async(std::launch::async, [&temp = p.temp] { return SyncFile(temp); }));
  bool synced = true;
  for (std::future<bool>& sync : syncs) synced = sync.get() && synced;
  if (!synced) return abandon(Status(SaveError::Io, "save folder: the new backups could not be synced"));
  SaveStatus result;
  auto failed = [&](const std::string& what) {
    if (result.Ok()) result = Status(SaveError::Io, what + ": " + std::strerror(errno));
    LogError(result.message);
  };
  for (Prepared& p : prepared) {
    for (std::size_t i = p.paths.size() - 1; i > 0; --i) {
      const std::string& older = p.paths[i];
      const std::string& newer = p.paths[i - 1];
      store.Settle(older, p.names[i]);
      store.Drop(older, Store::Close::Discard);
      if (StampOf(newer)) {
        store.Settle(newer, p.names[i - 1]);
        if (::rename(newer.c_str(), older.c_str()) != 0) failed(p.names[i - 1] + ": cannot rename to " + p.names[i]);
      } else if (::unlink(older.c_str()) != 0 && errno != ENOENT) {
        failed(p.names[i] + ": cannot delete");
      }
      RemoveSidecars(older);
    }
    if (::rename(p.temp.c_str(), p.paths.front().c_str()) != 0) {
      failed(p.names.front() + ": cannot put the new copy in place");
      RemoveTemp(p.temp);
    }
  }
  if (!prepared.empty() && !SyncFolder(folder)) failed("save folder: cannot sync");
  return result;
}

}  // namespace engine
