/*
 * Builds a folder under a temporary name and swaps it in for the target in one step. The
 * constructor checks what the target holds and creates the temporary folder, Write fills it, and
 * Commit puts it in place; writes belong before Commit. The destructor removes whatever temp_
 * names by then, either output that was not committed or the old folder after an exchange.
 */
#include "OutputFolder.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>
#include <stdexcept>

namespace fs = std::filesystem;

namespace story {
namespace {

std::string Why() { return std::strerror(errno); }

std::string RandomSuffix() {
  std::random_device rd;
  return std::to_string(getpid()) + "-" + std::to_string(rd() % 1000000);
}

}  // namespace

OutputFolder::OutputFolder(fs::path target, std::string_view allowedExtension)
    : OutputFolder(std::move(target), [allowedExtension](const fs::path&, const fs::directory_entry& entry) {
        // Subfolders are not regular files, so one inside the target is refused here. The
        // extension is compared with its dot.
        return entry.is_regular_file() && entry.path().extension() == allowedExtension;
      }) {}

// A trailing slash leaves no file name, so "/w/data/" becomes its parent path "/w/data"; the root
// has no relative part and is left alone.
OutputFolder::OutputFolder(fs::path target, const Accept& accept) : target_(fs::absolute(target).lexically_normal()) {
  // "data/" or "." name the folder itself: the temporary folder must go beside it, not inside it.
  if (!target_.has_filename() && target_.has_relative_path()) target_ = target_.parent_path();
  std::error_code ec;
  if (fs::exists(target_, ec)) {
    if (!fs::is_directory(target_, ec)) {
      throw std::runtime_error(target_.string() + ": exists and is not a folder");
    }
    for (auto it = fs::recursive_directory_iterator(target_); it != fs::recursive_directory_iterator(); ++it) {
      const fs::path relative = fs::relative(it->path(), target_);
      if (!accept(relative, *it)) {
        throw std::runtime_error(target_.string() + ": holds " + relative.string() +
                                 ", which this tool did not write; refusing to replace the folder");
      }
    }
  }
  fs::path parent = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
  fs::create_directories(parent, ec);
  // For the target "/w/data" this gives "/w/.data.tmp-" and the suffix. A rename works only within
  // one file system, hence the shared parent.
  temp_ = parent / ("." + target_.filename().string() + ".tmp-" + RandomSuffix());
  if (!fs::create_directory(temp_, ec)) {
    throw std::runtime_error(temp_.string() + ": cannot create the temporary folder: " + ec.message());
  }
}

OutputFolder::~OutputFolder() {
  std::error_code ec;
  if (!temp_.empty()) fs::remove_all(temp_, ec);
}

void OutputFolder::Write(const std::string& relative, std::string_view bytes) {
  fs::path path = temp_ / relative;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered bytes, so the test after it also sees a write that fails only
  // then.
  out.close();
  if (!out) throw std::runtime_error(path.string() + ": cannot write");
}

void OutputFolder::Commit() {
  if (committed_) return;
  // Files reach the disk before the folder is swapped in, so a crash leaves the old or the new folder.
  for (const auto& entry : fs::recursive_directory_iterator(temp_)) {
    if (!entry.is_regular_file()) continue;
    int fd = ::open(entry.path().c_str(), O_RDONLY);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }
  std::error_code ec;
  // An exchange needs both names to exist, so a first run takes the plain rename.
  if (fs::exists(target_, ec)) {
    // One atomic step: the new folder takes the target's name and the old one the temporary name.
    if (::renameat2(AT_FDCWD, temp_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) != 0) {
      throw std::runtime_error(target_.string() + ": cannot replace the folder: " + Why());
    }
  } else if (::rename(temp_.c_str(), target_.c_str()) != 0) {
    throw std::runtime_error(target_.string() + ": cannot create the folder: " + Why());
  } else {
    // The folder has moved away from this name, so the destructor has nothing to remove.
    temp_.clear();
  }
  committed_ = true;
}

}  // namespace story
