/*
 * Works out where the program's data and state folders are, creates folders, and locks one against
 * a second process. DataFolder returns the override in g_folder, or derives the default afresh
 * from the environment and the password database on each call. An empty path means that no home
 * folder was found. LockDataFolder opens its file inside the folder without creating that folder,
 * so EnsureFolder has to come first on a new machine.
 */
#include "engine/store/DataFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_folder;

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// $HOME, else the home folder of the password database; only absolute ones count.
std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty() && home.front() == '/') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf answers -1 when it names no limit, hence the fallback size. The buffer must outlive
  // every use of `found`, because pw_dir points into it.
  std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return {};
  home = found->pw_dir ? found->pw_dir : "";
  return !home.empty() && home.front() == '/' ? home : std::string();
}

std::string XdgFolder(const char* variable, const char* underHome) {
  std::string xdg = EnvOrEmpty(variable);
  // XDG_DATA_HOME=/data gives /data/threadlight, while a relative "data" falls through to the home
  // folder.
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/threadlight";
  std::string home = HomeFolder();
  if (home.empty()) return {};
  return home + underHome;
}

}  // namespace

std::string DefaultDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share/threadlight"); }

std::string DefaultStateFolder() {
  return XdgFolder("XDG_STATE_HOME", "/.local/state/threadlight");
}

std::string DataFolder() {
  std::lock_guard lock(g_mutex);
  return g_folder.empty() ? DefaultDataFolder() : g_folder;
}

void SetDataFolder(std::string folder) {
  std::lock_guard lock(g_mutex);
  g_folder = std::move(folder);
}

bool EnsureFolder(const std::string& folder) {
  std::error_code ec;
  if (std::filesystem::is_directory(folder, ec)) return true;
  std::filesystem::create_directories(folder, ec);
  if (ec || !std::filesystem::is_directory(folder)) {
    LogError("cannot create folder " + folder + ": " + (ec ? ec.message() : "not a folder"));
    return false;
  }
  return true;
}

std::string LockDataFolder(const std::string& folder) {
  static int held = -1;  // kept open for the life of the process: the lock goes with it
  if (held >= 0) return {};
  const std::string path = folder + "/threadlight.lock";
  // O_CLOEXEC keeps a program started by exec from inheriting the descriptor and the lock with it.
  // O_NOFOLLOW makes the open fail when the name is a symbolic link.
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return "the data folder " + folder + " cannot be locked: " + std::strerror(errno);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Read before close, which may change errno.
    const int why = errno;
    ::close(fd);
    if (why == EWOULDBLOCK) return "the data folder " + folder + " is in use by another Threadlight; close it first";
    return "the data folder " + folder + " cannot be locked: " + std::strerror(why);
  }
  held = fd;
  return {};
}

}  // namespace engine
