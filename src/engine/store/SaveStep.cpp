// Steps over several save files: stage every file beside itself, write a marker naming them (the moment the
// step counts as done), rename the staged files into place, remove the marker. A start that finds the
// marker finishes the renames; one that finds staged files without a marker throws them away.
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/SaveFile.h"
#include "engine/store/SaveStore.h"
#include "engine/base/LimitedRead.h"

namespace engine {
namespace {

using namespace save_detail;
using namespace store_detail;

constexpr std::string_view kMarker = "SaveStep.pending";
constexpr std::string_view kStagedSuffix = ".staged";

std::string Staged(std::string_view file) { return std::string(file) + std::string(kStagedSuffix); }

SaveStatus Failed(SaveError error, std::string message) {
  SaveStatus status = Status(error, std::move(message));
  LogError(status.message);
  return status;
}

// Removes a staged file and whatever SQLite left beside it.
void DropStaged(Store& store, const std::string& path) {
  store.Drop(path, Store::Close::Discard);
  ::unlink(path.c_str());
  RemoveSidecars(path);
}

// The marker's file names, one a line; a name that would leave the folder is refused.
std::optional<std::vector<std::string>> ReadMarker(const std::string& path, const SaveSettings& settings,
                                                   SaveStatus& status) {
  std::string error;
  auto bytes = ReadWholeFile(path, kMaxSaveFileBytes, error);
  if (!bytes) {
    status = Failed(SaveError::Io, std::string(kMarker) + ": " + error);
    return std::nullopt;
  }
  std::vector<std::string> names;
  std::string line;
  for (std::uint8_t c : *bytes) {
    if (c != '\n') {
      line.push_back(static_cast<char>(c));
      continue;
    }
    SaveStatus check;
    if (line.empty() || !Resolve(line, settings, false, check)) {
      status = Failed(SaveError::NotASaveFile, std::string(kMarker) + ": damaged marker");
      return std::nullopt;
    }
    names.push_back(std::move(line));
    line.clear();
  }
  return names;
}

// Renames every staged file of the step into place (the ones already renamed are gone) and removes the marker.
SaveStatus FinishStep(Store& store, const std::vector<std::string>& names, const std::string& markerPath,
                      const SaveSettings& settings) {
  for (const std::string& name : names) {
    SaveStatus status;
    auto target = Resolve(name, settings, false, status);
    auto staged = Resolve(Staged(name), settings, false, status);
    if (!target || !staged) return status;
    if (!StampOf(*staged)) continue;
    store.Settle(*staged, Staged(name));
    store.Settle(*target, name);
    if (::rename(staged->c_str(), target->c_str()) != 0)
      return Failed(SaveError::Io, name + ": cannot put the new contents in place: " + std::strerror(errno));
    RemoveSidecars(*target);
  }
  if (!SyncFolder(ParentFolder(markerPath)))
    return Failed(SaveError::Io, std::string(kMarker) + ": cannot sync the folder: " + std::strerror(errno));
  if (::unlink(markerPath.c_str()) != 0 && errno != ENOENT)
    return Failed(SaveError::Io, std::string(kMarker) + ": cannot remove: " + std::strerror(errno));
  SyncFolder(ParentFolder(markerPath));
  return {};
}

// `always`: look for leftovers even in a folder this process has already cleared of them.
SaveStatus Recover(Store& store, const SaveSettings& settings, bool always) {
  SaveStatus status;
  auto marker = Resolve(kMarker, settings, false, status);
  if (!marker) return status;
  if (StampOf(*marker)) {
    auto names = ReadMarker(*marker, settings, status);
    if (!names) return status;
    LogWarning("Finishing a save step a crash interrupted: " + std::to_string(names->size()) + " file(s)");
    return FinishStep(store, *names, *marker, settings);
  }
  // No marker: the step never counted as done, its staged files are leftovers. Only a crash leaves them
  // (a step that fails throws its own away), so once a folder is clear a save need not read it again.
  if (!always && store.clearedFolders.contains(settings.Folder())) return {};
  DIR* dir = ::opendir(settings.Folder().c_str());
  if (dir == nullptr) return {};
  std::vector<std::string> leftovers;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name.size() > kStagedSuffix.size() && name.ends_with(kStagedSuffix)) leftovers.emplace_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : leftovers) {
    if (auto path = Resolve(name, settings, false, status)) DropStaged(store, *path);
  }
  store.clearedFolders.insert(settings.Folder());
  return {};
}

SaveStatus RecoverBeforeStep(const SaveSettings& settings) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return Recover(store, settings, false);
}

}  // namespace

SaveStatus SaveFile::RecoverInterruptedStep(const SaveSettings& settings) {
  Store& store = TheStore();
  std::lock_guard lock(store.mutex);
  return Recover(store, settings, true);
}

SaveFile::Together::Together(const SaveSettings& settings) : settings_(settings) {}

SaveFile::Batch& SaveFile::Together::Edit(std::string_view file) {
  for (Part& part : files_)
    if (part.file == file && part.edit) return *part.edit;
  Part part;
  part.file = std::string(file);
  part.edit.emplace(std::string(file), settings_);
  files_.push_back(std::move(part));
  return *files_.back().edit;
}

SaveFile::Together& SaveFile::Together::Replace(std::string_view file, std::vector<std::uint8_t> bytes) {
  Part part;
  part.file = std::string(file);
  part.bytes = std::move(bytes);
  files_.push_back(std::move(part));
  return *this;
}

SaveStatus SaveFile::Together::CommitAndRotate(const RotationsOf& rotations) {
  if (files_.size() == 1 && files_[0].edit) {
    Batch batch = std::move(*files_[0].edit);
    files_.clear();
    if (SaveStatus status = RecoverBeforeStep(settings_); !status.Ok()) return status;
    return batch.CommitAndRotate(rotations);
  }
  SaveStatus status = Commit();
  if (status.Ok()) RotateGenerations(rotations(), settings_);
  return status;
}

SaveStatus SaveFile::Together::Commit() {
  std::vector<Part> parts = std::move(files_);
  files_.clear();
  if (parts.empty()) return {};
  if (SaveStatus status = RecoverBeforeStep(settings_); !status.Ok()) return status;
  // One file's writes are one transaction already: no staging needed.
  if (parts.size() == 1 && parts[0].edit) return parts[0].edit->Commit();

  Store& store = TheStore();
  std::vector<std::string> names;
  std::vector<std::string> stagedPaths;
  auto abandon = [&](SaveStatus status) {
    std::lock_guard lock(store.mutex);
    for (const std::string& path : stagedPaths) DropStaged(store, path);
    return status;
  };
  for (Part& part : parts) {
    SaveStatus status;
    auto target = Resolve(part.file, settings_, true, status);
    if (!target) return abandon(status);
    const std::string stagedName = Staged(part.file);
    auto staged = Resolve(stagedName, settings_, true, status);
    if (!staged) return abandon(status);
    stagedPaths.push_back(*staged);
    names.push_back(part.file);
    {
      std::lock_guard lock(store.mutex);
      DropStaged(store, *staged);
    }
    if (part.bytes) {
      status = SaveFile::SaveRawBytes(*part.bytes, stagedName, settings_);
      if (!status.Ok()) return abandon(status);
      // Foreign bytes must be a save file before they may replace one.
      if (auto probe = SaveFile::KeyExists("", stagedName, settings_); !probe.Ok())
        return abandon(Failed(probe.status.error, part.file + ": the new contents are refused: " + probe.status.message));
    } else {
      if (SaveFile::FileExists(part.file, settings_)) {
        status = SaveFile::CopyFile(part.file, stagedName, settings_);
        if (!status.Ok()) return abandon(status);
      }
      std::vector<Batch::Op> ops = std::move(part.edit->ops_);
      part.edit->ops_.clear();
      status = Apply(stagedName, settings_, ops);
      if (!status.Ok()) return abandon(status);
    }
    bool synced;
    {
      std::lock_guard lock(store.mutex);
      store.Settle(*staged, stagedName);  // self-contained and closed
      synced = SyncFile(*staged);
    }
    if (!synced) return abandon(Failed(SaveError::Io, part.file + ": cannot sync the new contents: " + std::strerror(errno)));
  }

  std::string list;
  for (const std::string& name : names) list += name + "\n";
  std::lock_guard lock(store.mutex);
  SaveStatus status;
  auto marker = Resolve(kMarker, settings_, true, status);
  if (!marker) {
    for (const std::string& path : stagedPaths) DropStaged(store, path);
    return status;
  }
  std::string error;
  if (!WriteFileAtomically(*marker, std::span(reinterpret_cast<const std::uint8_t*>(list.data()), list.size()), error)) {
    for (const std::string& path : stagedPaths) DropStaged(store, path);
    return Failed(SaveError::Io, std::string(kMarker) + ": " + error);
  }
  // From here on the step is done: a failure below is finished by the next recovery.
  return FinishStep(store, names, *marker, settings_);
}

}  // namespace engine
