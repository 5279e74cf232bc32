/*
 * Loads whole files under a byte limit. OpenChecked opens first and then examines the open
 * descriptor, so the checks apply to the very file that is read afterwards. ReadInto copies it in
 * chunks for both readers, which differ only in the container they fill, while CheckLimitedFile
 * stops after the checks. On success OpenChecked hands the open descriptor to its caller, who must
 * close it.
 */
#include "engine/base/LimitedRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {
namespace {

std::string TooLarge(const std::string& path, std::size_t maxBytes) {
  return path + ": larger than " + std::to_string(maxBytes) + " bytes";
}

// Opens without blocking (a FIFO would wait for a writer for ever) and checks what was opened.
int OpenChecked(const std::string& path, std::size_t maxBytes, std::string& error, off_t& size) {
  // O_NOCTTY keeps a terminal device named by the path from becoming the controlling terminal;
  // O_CLOEXEC keeps the descriptor out of programs started by exec.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    error = path + ": " + std::strerror(errno);
    return -1;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    error = path + ": " + std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    error = path + ": not a regular file";
  } else if (static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
    error = TooLarge(path, maxBytes);
  } else {
    size = st.st_size;
    return fd;
  }
  ::close(fd);
  return -1;
}

template <class Out>
bool ReadInto(const std::string& path, std::size_t maxBytes, std::string& error, Out& out) {
  off_t size = 0;
  int fd = OpenChecked(path, maxBytes, error, size);
  if (fd < 0) return false;
  // The size is only a hint for the reservation. The loop reads until end of file, so a file that
  // has shrunk since the check simply yields fewer bytes.
  out.reserve(static_cast<std::size_t>(size));
  char chunk[65536];
  for (;;) {
    ssize_t n = ::read(fd, chunk, sizeof chunk);
    // A read interrupted by a signal is tried again instead of failing the file.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = path + ": " + std::strerror(errno);
      break;
    }
    if (n == 0) break;
    // A file that grows while it is read is held to the same limit.
    if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      error = TooLarge(path, maxBytes);
      break;
    }
    out.insert(out.end(), chunk, chunk + n);
  }
  ::close(fd);
  // The error text doubles as the success flag, so callers must clear it before the call.
  return error.empty();
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ReadLimitedFile(const std::string& path, std::size_t maxBytes,
                                                         std::string& error) {
  error.clear();
  std::vector<std::uint8_t> bytes;
  if (!ReadInto(path, maxBytes, error, bytes)) return std::nullopt;
  return bytes;
}

std::optional<std::string> ReadLimitedText(const std::string& path, std::size_t maxBytes, std::string& error) {
  error.clear();
  std::string text;
  if (!ReadInto(path, maxBytes, error, text)) return std::nullopt;
  return text;
}

std::string CheckLimitedFile(const std::string& path, std::size_t maxBytes) {
  std::string error;
  off_t size = 0;
  int fd = OpenChecked(path, maxBytes, error, size);
  if (fd >= 0) ::close(fd);
  return error;
}

}  // namespace engine
