// Backup generations: each rotation makes its new newest generation under a temporary name and syncs it, then
// renames the generations one older (a rename over the oldest drops it) and the new one into place, with one
// folder sync at the end. A crash before that sync leaves every generation name on a whole file; at worst a
// generation is missing.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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

// A copy of the open database of `source` (journal included) as a self-contained file at `temp`, on disk.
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
  if (status.Ok() && !SyncFile(temp))
    status = Status(SaveError::Io, std::string(file) + ": copying failed: " + std::strerror(errno));
  if (!status.Ok()) RemoveTemp(temp);
  return status;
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
    status = CopyDatabase(store, *source, rotation.file, p.temp);
    if (!status.Ok()) return abandon(status);
    prepared.push_back(std::move(p));
  }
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
