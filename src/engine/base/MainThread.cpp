#include "engine/base/MainThread.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::function<void()>> g_queue;
std::function<void()> g_wake;
}  // namespace

void PostToMainThread(std::function<void()> fn) {
  std::function<void()> wake;
  {
    std::lock_guard lock(g_mutex);
    g_queue.push_back(std::move(fn));
    wake = g_wake;
  }
  if (wake) wake();
}

void SetMainThreadWakeHook(std::function<void()> hook) {
  std::lock_guard lock(g_mutex);
  g_wake = std::move(hook);
}

int RunMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(g_mutex);
    batch.swap(g_queue);
  }
  // One completion that throws must not drop the others of its batch: they would never run.
  for (auto& fn : batch) {
    try {
      fn();
    } catch (const std::exception& e) {
      LogError(std::string("Runtime: a main-thread completion threw: ") + e.what());
    } catch (...) {
      LogError("Runtime: a main-thread completion threw an unknown exception");
    }
  }
  return static_cast<int>(batch.size());
}

void ClearMainThreadQueue() {
  std::lock_guard lock(g_mutex);
  g_queue.clear();
}

}  // namespace engine
