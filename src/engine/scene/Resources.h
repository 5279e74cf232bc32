#pragma once
// Resources by path, under one root folder set at start-up ("Prefabs/ChatCellPrefabs/Cell", "Sounds/AudioConfig").
// A name may leave out its extension: the exact file is tried first, then the name with ".json", ".txt",
// ".bytes", ".png", ".ogg". Names are confined to the root: "..", absolute paths, NUL and backslashes are
// refused and logged. Asynchronous loads read on a worker thread and complete on the main thread (in the
// frame loop's main-thread step), so a load never completes in the frame it was asked in.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// The result of an asynchronous load. Copies share one state. A routine can co_await it.
template <class T>
class ResourceLoad {
 public:
  struct State {
    std::string name;
    bool done = false;
    bool ok = false;
    T value{};
    std::vector<std::function<void()>> callbacks;
  };

  ResourceLoad() = default;
  explicit ResourceLoad(std::shared_ptr<State> state) : state_(std::move(state)) {}

  bool IsDone() const { return !state_ || state_->done; }
  // Done and loaded (a missing or refused file is done and not ok).
  bool Ok() const { return state_ && state_->done && state_->ok; }
  const T& Value() const {
    static const T empty{};
    return state_ && state_->done ? state_->value : empty;
  }
  const std::string& Name() const {
    static const std::string none;
    return state_ ? state_->name : none;
  }
  // Runs `fn` on the main thread when done (at once when already done).
  void OnComplete(std::function<void()> fn) const {
    if (!fn) return;
    if (IsDone()) fn();
    else state_->callbacks.push_back(std::move(fn));
  }

  // Main thread only: records the result and runs the callbacks.
  void Finish(bool ok, T value) const {
    if (!state_ || state_->done) return;
    state_->ok = ok;
    state_->value = std::move(value);
    state_->done = true;
    auto callbacks = std::move(state_->callbacks);
    for (auto& fn : callbacks) fn();
  }

 private:
  std::shared_ptr<State> state_;
};

class Resources {
 public:
  static void SetRoot(std::string folder);
  static const std::string& Root();

  // The file a name stands for, or nothing (refused or missing; a refusal is logged, a miss is not).
  static std::optional<std::string> Resolve(std::string_view name);
  static bool Exists(std::string_view name);

  // A missing file is logged as a warning and returns nothing.
  static std::optional<std::string> LoadText(std::string_view name);
  static std::optional<std::vector<uint8_t>> LoadBytes(std::string_view name);

  static ResourceLoad<std::string> LoadTextAsync(std::string_view name);
  static ResourceLoad<std::vector<uint8_t>> LoadBytesAsync(std::string_view name);

  // Blocks until the worker has finished every load asked so far (their completions are still delivered
  // through the main-thread queue). For shutdown and tests.
  static void WaitForWorker();
  // Waits for the worker, forgets the root.
  static void ResetForTests();
};

namespace detail {
// Runs `job` on the resource worker thread (jobs run one at a time, in order).
void RunOnResourceWorker(std::function<void()> job);
// Confines `name` now (logging a refusal), then on the worker reads the file it stands for and calls
// onWorker(text or nothing, confined) there; onWorker posts its own completion to the main thread.
void ReadOnWorker(std::string_view name, std::function<void(std::optional<std::string>, bool)> onWorker);
// The warning for a resource that is not there.
void LogMissingResource(std::string_view name);
// Reads a whole file; nothing when it cannot be opened.
std::optional<std::string> ReadWholeFile(const std::string& path);
}  // namespace detail

}  // namespace engine
