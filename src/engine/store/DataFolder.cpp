#include "engine/store/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::mutex g_mutex;
std::string g_folder;

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string XdgFolder(const char* variable, const char* underHome, const char* fallback) {
  std::string xdg = EnvOrEmpty(variable);
  if (!xdg.empty() && xdg.front() == '/') return xdg + "/threadlight";
  std::string home = EnvOrEmpty("HOME");
  if (home.empty()) return fallback;
  return home + underHome;
}

}  // namespace

std::string DefaultDataFolder() { return XdgFolder("XDG_DATA_HOME", "/.local/share/threadlight", "threadlight-data"); }

std::string DefaultStateFolder() {
  return XdgFolder("XDG_STATE_HOME", "/.local/state/threadlight", "threadlight-state");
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

}  // namespace engine
