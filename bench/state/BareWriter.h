#pragma once
// The floor of the save benchmarks: a bare write of a number of bytes and an fsync, to a file opened once.
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench_support {

class BareWriter {
 public:
  BareWriter(const std::string& folder, std::size_t bytes) : buffer_(bytes, 'x') {
    fd_ = ::open((folder + "/bare.bin").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd_ < 0) std::abort();
  }
  ~BareWriter() { ::close(fd_); }
  BareWriter(const BareWriter&) = delete;
  BareWriter& operator=(const BareWriter&) = delete;

  // Seconds one write and its fsync took.
  double Seconds() {
    const auto start = std::chrono::steady_clock::now();
    if (::pwrite(fd_, buffer_.data(), buffer_.size(), 0) != static_cast<ssize_t>(buffer_.size())) std::abort();
    ::fsync(fd_);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }

 private:
  std::vector<char> buffer_;
  int fd_ = -1;
};

}  // namespace bench_support
