/*
 * Locates the shipped folders and tests, before play begins, that the files and folders a start
 * depends on can really be used. The folder search records each place it considers, so that the
 * later checks can name them in their message. The checks share one convention: an empty string
 * means go on, other text is the reason to stop. The font check can also run on another thread,
 * handing its answer back through a future. The log move stands apart and reports nothing, since a
 * failure there does not stop a start.
 */
#include "app/Startup.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "data/TableTypes.h"
#include "engine/base/Log.h"
#include "engine/store/DataFolder.h"
#include "engine/ui/Font.h"
#include "engine/base/LimitedRead.h"

namespace app {

namespace fs = std::filesystem;

namespace {

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
  return out;
}

// Empty when the file opens and reads; else the system's reason. Permission bits alone do not tell (root
// reads anything), so the file is really read.
std::string ReadProblem(const std::string& path, std::size_t maxBytes) {
  // Never opened for real unless it is a regular file of a sane size: a FIFO would block the start.
  if (std::string problem = engine::CheckLimitedFile(path, maxBytes); !problem.empty())
    return problem.starts_with(path + ": ") ? problem.substr(path.size() + 2) : problem;
  // CheckLimitedFile has to come first, because this open would wait on a FIFO that has no writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  char byte;
  std::string problem;
  // Only a negative result counts as a problem; an empty file gives 0 and passes. The error text
  // is taken before the close, which may change errno.
  if (::read(fd, &byte, 1) < 0) problem = std::strerror(errno);
  ::close(fd);
  return problem;
}

}  // namespace

ShippedFolder FindShippedFolder(const std::string& given, const std::string& exeDir, const std::string& name) {
  ShippedFolder folder;
  if (!given.empty()) {
    // A folder given by the caller is the only candidate, so a mistyped one is reported and not
    // silently replaced by a shipped one.
    folder.lookedIn = {given};
  } else {
    // With `exeDir` "/usr/bin" and `name` "Resources" the candidates are "/usr/Resources" and then
    // "/usr/share/threadlight/Resources". The ".." is removed textually, so the paths read well in
    // messages.
    for (const fs::path& candidate : {fs::path(exeDir) / ".." / name, fs::path(exeDir) / ".." / "share" / "threadlight" / name})
      folder.lookedIn.push_back(candidate.lexically_normal().string());
  }
  for (const std::string& candidate : folder.lookedIn) {
    std::error_code ec;
    if (fs::is_directory(candidate, ec)) {
      folder.path = candidate;
      folder.found = true;
      return folder;
    }
  }
  // The list holds at least one entry on both branches above, so front() is valid. `found` stays
  // false, and that flag, not `path`, tells whether the folder exists.
  folder.path = folder.lookedIn.front();
  return folder;
}

std::string CheckDataFolder(const std::string& folder) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) fs::create_directories(folder, ec);
  if (!fs::is_directory(folder, ec))
    return "the data folder " + folder + " cannot be made: " + (ec ? ec.message() : "it is not a folder");
  // Saves are written by rename from a file beside them: a folder that takes no new file is no use.
  std::string probe = folder + "/.threadlight-probe-" + std::to_string(::getpid());
  // The process id in the name keeps two games starting at once from using the same probe file.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return "the data folder " + folder + " cannot be written: " + std::strerror(errno);
  ::close(fd);
  ::unlink(probe.c_str());
  return {};
}

std::string CheckResources(const ShippedFolder& resources, bool needMainScene) {
  if (!resources.found) return "the Resources folder is missing; looked in " + Joined(resources.lookedIn);
  std::vector<std::string> needed = {"Fonts/fonts.json"};
  if (needMainScene) needed.push_back("Scenes/Main.json");
  for (const std::string& rel : needed) {
    std::string path = resources.path + "/" + rel;
    if (std::string problem = ReadProblem(path, engine::kMaxResourceBytes); !problem.empty())
      return "cannot read " + path + " in the Resources folder: " + problem;
  }
  return {};
}

std::string CheckTables(const ShippedFolder& tables) {
  if (!tables.found) return "the story tables' folder is missing; looked in " + Joined(tables.lookedIn);
  std::vector<std::string> problems;
  // Collects problems instead of returning at the first, so one message can cover several tables.
  // The table type is a template parameter that no argument carries, which is why the direct calls
  // below spell out operator().
  auto check = [&]<class T>() {
    std::string file = std::string(T::TableName()) + ".bytes";
    if (std::string problem = ReadProblem(tables.path + "/" + file, engine::kMaxTableBytes); !problem.empty())
      problems.push_back(file + " (" + problem + ")");
  };
  CommonTableTypes::ForEach(check);
  // A story starts in chapter 1.
  check.template operator()<ChatData1>();
  check.template operator()<Chat1KOR>();
  if (problems.empty()) return {};
  constexpr size_t kNamed = 3;
  // Five unreadable tables give `more` = 2 and a list cut to 3, so the message ends in "and 2
  // more". With three or fewer `more` is 0 and the resize changes nothing.
  size_t more = problems.size() > kNamed ? problems.size() - kNamed : 0;
  problems.resize(problems.size() - more);
  return "story tables cannot be read in " + tables.path + ": " + Joined(problems) +
         (more ? " and " + std::to_string(more) + " more" : "");
}

std::string CheckFonts(const std::string& resources) {
  engine::FontLibrary& fonts = engine::FontLibrary::Get();
  std::string config = resources + "/Fonts/fonts.json";
  // The list must be loaded before Names and Find are asked about it.
  if (!fonts.LoadConfig(config)) return "the font list " + config + " cannot be read";
  std::vector<std::string> names = fonts.Names();
  if (names.empty()) return "the font list " + config + " names no font";
  for (const std::string& name : names) {
    // Asking for the font at one size is enough to learn whether it can be opened; the first
    // failure ends the check.
    if (fonts.Find(name, 32)) continue;
    return "the font \"" + name + "\" cannot be opened: " + fonts.MissingReason(name);
  }
  return {};
}

std::future<std::string> CheckFontsAside(const std::string& resources) {
  // Captures the path by value, because the check may run after this function has returned and the
  // caller's string is gone.
  auto check = [resources](bool ownThread) {
    std::string why = CheckFonts(resources);
    if (ownThread) SDL_TLSCleanup();  // SDL's per-thread error text, which only SDL's own threads give back
    return why;
  };
  try {
    // The future's destructor waits for the thread, so a caller that drops the future blocks until
    // the check is done.
    return std::async(std::launch::async, check, true);
  } catch (const std::system_error&) {
    // A deferred check runs inside the caller's get() or wait(), and wait_for() never reports it
    // as ready. It passes false so that the calling thread keeps its own SDL data.
    return std::async(std::launch::deferred, check, false);
  }
}

void MoveOldLog(const std::string& dataDir, const std::string& stateDir) {
  std::error_code ec;
  // When both names lead to the same folder there is nothing to move.
  if (fs::equivalent(dataDir, stateDir, ec)) return;
  if (fs::exists(fs::path(stateDir) / "threadlight.log", ec)) return;
  if (!fs::exists(fs::path(dataDir) / "threadlight.log", ec)) return;
  for (const char* name : {"threadlight.log", "threadlight.1.log", "threadlight.2.log"}) {
    fs::path from = fs::path(dataDir) / name, to = fs::path(stateDir) / name;
    if (!fs::exists(from, ec)) continue;
    fs::rename(from, to, ec);
    if (ec) {  // another file system: copy, then remove
      ec.clear();
      // The source is removed only after a successful copy, so a failed one leaves the old log
      // where it was.
      if (fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec)) fs::remove(from, ec);
    }
  }
}

}  // namespace app
