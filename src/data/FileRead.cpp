/*
 * Reads a whole file on a worker thread and publishes the outcome through one Result, shared by
 * the worker, the queued completion and the copies of the FileRead. The worker fills in bytes or
 * error first; done is set later on the main thread, and until then the accessors give empty
 * values.
 */
#include "data/FileRead.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/base/MainThread.h"
#include "engine/base/LimitedRead.h"

namespace {
std::atomic<int> g_inFlight{0};

void ReadWhole(const std::string& path, FileRead::Result& out) {
  std::string error;
  auto bytes = engine::ReadLimitedFile(path, engine::kMaxTableBytes, error);
  if (bytes) {
    out.bytes = std::move(*bytes);
    return;
  }
  // The loader's messages name the file themselves.
  const std::string prefix = path + ": ";
  out.error = error.starts_with(prefix) ? error.substr(prefix.size()) : error;
}
}  // namespace

FileRead FileRead::Start(std::string path, OnWorker onWorker) {
  FileRead read;
  read.path_ = std::move(path);
  read.result_ = std::make_shared<Result>();
  auto result = read.result_;
  // Raised before the thread starts, so InFlight already counts this read when Start returns.
  g_inFlight.fetch_add(1);
  auto work = [result, path = read.path_, onWorker = std::move(onWorker), hold = engine::HoldWorkerJob()]() mutable {
    ReadWhole(path, *result);
    if (onWorker && result->error.empty()) onWorker(result->bytes);
    // Posted before the count drops, so whoever sees InFlight reach 0 knows this completion is
    // already queued.
    engine::PostToMainThread([result] { result->done = true; });
    hold.reset();
    g_inFlight.fetch_sub(1);
  };
  read.worker_ = std::make_shared<std::future<void>>(std::async(std::launch::async, std::move(work)));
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
