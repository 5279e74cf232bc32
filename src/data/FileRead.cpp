#include "data/FileRead.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/MainThread.h"

namespace {
std::atomic<int> g_inFlight{0};

void ReadWhole(const std::string& path, FileRead::Result& out) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    out.error = std::strerror(errno);
    return;
  }
  uint8_t chunk[65536];
  for (;;) {
    const size_t n = std::fread(chunk, 1, sizeof chunk, file);
    out.bytes.insert(out.bytes.end(), chunk, chunk + n);
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file)) out.error = "read error";
  std::fclose(file);
}
}  // namespace

FileRead FileRead::Start(std::string path) {
  FileRead read;
  read.path_ = std::move(path);
  read.result_ = std::make_shared<Result>();
  auto result = read.result_;
  g_inFlight.fetch_add(1);
  read.worker_ = std::make_shared<std::future<void>>(std::async(std::launch::async, [result, path = read.path_] {
    ReadWhole(path, *result);
    engine::PostToMainThread([result] { result->done = true; });
    g_inFlight.fetch_sub(1);
  }));
  return read;
}

int FileRead::InFlight() { return g_inFlight.load(); }

const std::string& FileRead::Error() const {
  static const std::string none;
  return result_ && result_->done ? result_->error : none;
}

const std::vector<uint8_t>& FileRead::Bytes() const {
  static const std::vector<uint8_t> none;
  return result_ && result_->done ? result_->bytes : none;
}
