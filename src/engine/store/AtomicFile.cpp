/*
 * Replaces a file so that a crash leaves the old or the new contents, and reads files up to a size
 * limit. WriteFileAtomically fills a temporary beside the target, syncs it, renames it over the
 * target, then syncs the parent folder. The order matters: a rename that reached the disk ahead of
 * the data could expose a partial file.
 */
#include "engine/store/AtomicFile.h"
#include "engine/base/LimitedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace engine::store_detail {
namespace {

std::string ErrnoText() { return std::strerror(errno); }

// write may take fewer bytes than asked: if 6 of 10 go out, data moves on 6 and the loop sends the
// other 4. A call interrupted by a signal is repeated.
bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::string ParentFolder(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/a" the general case below would give an empty string, which cannot be opened as a
  // folder.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

namespace {
std::atomic<std::uint64_t> folderSyncs{0};
}  // namespace

std::uint64_t FolderSyncCount() { return folderSyncs.load(); }

bool SyncFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool SyncFolder(const std::string& folder) {
  // Counted before the open, so failed attempts count too.
  ++folderSyncs;
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

bool WriteFileAtomically(const std::string& path, std::span<const std::uint8_t> bytes, std::string& error) {
  static std::atomic<unsigned> counter{0};
  // Unique per process and call, so concurrent writers never share a temporary.
  std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = "cannot create " + temp + ": " + ErrnoText();
    return false;
  }
  if (!WriteAll(fd, bytes.data(), bytes.size()) || ::fsync(fd) != 0) {
    error = "cannot write " + temp + ": " + ErrnoText();
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  // close can still report a write error, so it is checked while the old file is in place.
  if (::close(fd) != 0) {
    error = "cannot write " + temp + ": " + ErrnoText();
    ::unlink(temp.c_str());
    return false;
  }
  if (::rename(temp.c_str(), path.c_str()) != 0) {
    error = "cannot replace " + path + ": " + ErrnoText();
    ::unlink(temp.c_str());
    return false;
  }
  // The new name is an entry in the folder, which syncing the file alone need not save.
  if (!SyncFolder(ParentFolder(path))) {
    error = "cannot sync the folder of " + path + ": " + ErrnoText();
    return false;
  }
  return true;
}

std::optional<std::vector<std::uint8_t>> ReadWholeFile(const std::string& path, std::size_t maxBytes,
                                                       std::string& error) {
  std::string why;
  auto bytes = ReadLimitedFile(path, maxBytes, why);
  if (!bytes) error = "cannot read " + why;
  return bytes;
}

}  // namespace engine::store_detail
