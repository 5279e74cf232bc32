#pragma once
// An asynchronous read of a whole file from the data folder. A worker thread reads; completion is handed
// to the main thread through the main-thread queue, so a read never completes in the frame it was started
// in. An absent or unreadable file completes with an error text. Work on the bytes may be done on the worker
// as well (OnWorker); the read completes when that is done too.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class FileRead {
 public:
  struct Result {
    std::vector<uint8_t> bytes;
    std::string error;  // empty when the read succeeded
    bool done = false;  // main thread only
  };

  // Runs on the worker once the bytes are in, before the completion is handed over (a parse that the main
  // thread then only takes over).
  using OnWorker = std::function<void(const std::vector<uint8_t>& bytes)>;

  FileRead() = default;
  static FileRead Start(std::string path, OnWorker onWorker = {});

  // Main thread; a routine may co_await the read or poll it.
  bool IsDone() const { return !result_ || result_->done; }
  bool Ok() const { return result_ && result_->done && result_->error.empty(); }
  const std::string& Error() const;
  const std::vector<uint8_t>& Bytes() const;
  const std::string& Path() const { return path_; }

  // Reads whose worker has not yet handed its completion to the main thread (any thread may ask; a test
  // waits on it before stepping a frame, so completions arrive in a known frame).
  static int InFlight();

 private:
  std::string path_;
  std::shared_ptr<Result> result_;
  // Shared so that a copy polled by a routine and the original wait for one worker; the last one joins it.
  std::shared_ptr<std::future<void>> worker_;
};
