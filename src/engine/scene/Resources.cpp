/*
 * Turns resource names into files under one root folder and reads them, on the calling thread or
 * on a single worker thread. Both ways take the same steps: Confine builds the path, Existing
 * picks the file and ReadWholeFile reads it. In an asynchronous load only the first step runs on
 * the calling thread, so the job carries a finished path and a later change of root does not
 * affect it. The result then passes through the main-thread queue to Finish. SetRoot has to come
 * first, as an empty root refuses every name.
 */
#include "engine/scene/Resources.h"

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/base/SafePath.h"
#include "engine/base/LimitedRead.h"

namespace engine {
namespace {

constexpr const char* kExtensions[] = {".json", ".txt", ".bytes", ".png", ".ogg"};

std::string& RootFolder() {
  static std::string root;
  return root;
}

// One worker thread, started on first use; loads run one at a time, in order.
class Worker {
 public:
  // Drops the jobs not yet started and lets the one in progress end before the join returns. stop_
  // is set under the mutex so that Run cannot test it, miss the notification and sleep on.
  ~Worker() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
      jobs_.clear();
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(std::function<void()> job) {
    {
      std::lock_guard lock(mutex_);
      // Held until the job has run, and so has posted its completion.
      jobs_.push_back([job = std::move(job), hold = HoldWorkerJob()]() mutable {
        job();
        // Released here because the closure itself lives until the end of the pass in Run, by when
        // the mutex is locked again.
        hold.reset();
      });
      if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_all();
  }

  // Run takes a job off the queue before running it, so an empty queue alone does not mean idle.
  // Must not be called from a job: busy_ would stay true and the wait would not end.
  void WaitIdle() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      wake_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
      if (stop_) return;
      auto job = std::move(jobs_.front());
      jobs_.pop_front();
      busy_ = true;
      lock.unlock();
      job();
      lock.lock();
      busy_ = false;
      if (jobs_.empty()) idle_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable idle_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool busy_ = false;
  bool stop_ = false;
};

Worker& TheWorker() {
  static Worker worker;
  return worker;
}

// The confined path of a name (logged when refused); existence is not checked here.
std::optional<std::string> Confine(std::string_view name) {
  const std::string& root = RootFolder();
  if (root.empty()) {
    LogError("Resources: no root folder set, cannot load \"" + std::string(name) + "\"");
    return std::nullopt;
  }
  return JoinConfined(root, name, "Resources");
}

// The existing file for a confined path: exact, then with each known extension.
std::optional<std::string> Existing(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(path, ec)) return path;
  for (const char* ext : kExtensions) {
    // The extension is appended and the first match wins: with Cell.txt and Cell.png present,
    // "Cell" gives Cell.txt.
    std::string candidate = path + ext;
    if (std::filesystem::is_regular_file(candidate, ec)) return candidate;
  }
  return std::nullopt;
}

template <class T, class Convert>
ResourceLoad<T> LoadAsync(std::string_view name, Convert convert) {
  auto state = std::make_shared<typename ResourceLoad<T>::State>();
  state->name = std::string(name);
  ResourceLoad<T> load(state);
  detail::ReadOnWorker(name, [load, convert](std::optional<std::string> text, bool confined) {
    // Held through a pointer because captures of the non-mutable closure below are const: a value
    // captured directly could only be copied into Finish, not moved.
    auto result = std::make_shared<std::optional<T>>();
    if (text) *result = convert(std::move(*text));
    PostToMainThread([load, result, confined] {
      if (!*result && confined) detail::LogMissingResource(load.Name());
      if (*result)
        load.Finish(true, std::move(**result));
      else
        load.Finish(false, T{});
    });
  });
  return load;
}

}  // namespace

namespace detail {
std::optional<std::string> ReadWholeFile(const std::string& path) {
  std::string error;
  auto text = ReadLimitedText(path, kMaxResourceBytes, error);
  // A missing file is the caller's to report; anything else wrong with it is said here.
  if (!text && std::filesystem::symlink_status(path).type() != std::filesystem::file_type::not_found)
    LogError("Resources: " + error);
  return text;
}

void RunOnResourceWorker(std::function<void()> job) { TheWorker().Post(std::move(job)); }

void ReadOnWorker(std::string_view name, std::function<void(std::optional<std::string>, bool)> onWorker) {
  std::optional<std::string> path = Confine(name);
  // A refused name is posted too, so its onWorker also runs on the worker, in queue order, with
  // nothing and false.
  TheWorker().Post([path = std::move(path), onWorker = std::move(onWorker)] {
    std::optional<std::string> text;
    if (path)
      if (auto file = Existing(*path)) text = ReadWholeFile(*file);
    onWorker(std::move(text), path.has_value());
  });
}

void LogMissingResource(std::string_view name) {
  LogWarning("Resources: no resource \"" + std::string(name) + "\"");
}
}  // namespace detail

void Resources::SetRoot(std::string folder) { RootFolder() = std::move(folder); }
const std::string& Resources::Root() { return RootFolder(); }

std::optional<std::string> Resources::Resolve(std::string_view name) {
  auto path = Confine(name);
  if (!path) return std::nullopt;
  return Existing(*path);
}

bool Resources::Exists(std::string_view name) { return Resolve(name).has_value(); }

std::optional<std::string> Resources::LoadText(std::string_view name) {
  auto path = Confine(name);
  if (!path) return std::nullopt;
  auto file = Existing(*path);
  std::optional<std::string> text = file ? detail::ReadWholeFile(*file) : std::nullopt;
  if (!text) detail::LogMissingResource(name);
  return text;
}

// Goes through LoadText, so the size limit and the logging are the same. Bytes keep their bit
// pattern: a char of -1 becomes 255.
std::optional<std::vector<uint8_t>> Resources::LoadBytes(std::string_view name) {
  auto text = LoadText(name);
  if (!text) return std::nullopt;
  return std::vector<uint8_t>(text->begin(), text->end());
}

ResourceLoad<std::string> Resources::LoadTextAsync(std::string_view name) {
  return LoadAsync<std::string>(name, [](std::string text) -> std::optional<std::string> { return text; });
}

ResourceLoad<std::vector<uint8_t>> Resources::LoadBytesAsync(std::string_view name) {
  return LoadAsync<std::vector<uint8_t>>(
      name, [](std::string text) -> std::optional<std::vector<uint8_t>> {
        return std::vector<uint8_t>(text.begin(), text.end());
      });
}

void Resources::WaitForWorker() { TheWorker().WaitIdle(); }

void Resources::ResetForTests() {
  WaitForWorker();
  RootFolder().clear();
}

}  // namespace engine
