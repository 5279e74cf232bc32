/*
 * Carries callbacks from other threads to the one that calls RunMainThreadQueue. One mutex guards
 * the queue, the wake hook and the count of held jobs. Callbacks and the hook run after it is
 * released, so they can post again without deadlock.
 */
#include "engine/base/MainThread.h"

#include <condition_variable>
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
std::condition_variable g_jobDone;
int g_heldJobs = 0;
bool g_waitForWorkers = false;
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

void WakeMainThread() {
  std::function<void()> wake;
  {
    std::lock_guard lock(g_mutex);
    wake = g_wake;
  }
  if (wake) wake();
}

void SetMainThreadWakeHook(std::function<void()> hook) {
  std::lock_guard lock(g_mutex);
  g_wake = std::move(hook);
}

std::shared_ptr<void> HoldWorkerJob() {
  {
    std::lock_guard lock(g_mutex);
    ++g_heldJobs;
  }
  // A shared_ptr made from null still runs its deleter when the last copy goes, which makes it a
  // counting guard. The handle itself tests as false.
  return std::shared_ptr<void>(nullptr, [](void*) {
    {
      std::lock_guard lock(g_mutex);
      --g_heldJobs;
    }
    g_jobDone.notify_all();
  });
}

void SetQueueWaitsForWorkers(bool wait) {
  std::lock_guard lock(g_mutex);
  g_waitForWorkers = wait;
}

int RunMainThreadQueue() {
  std::vector<std::function<void()>> batch;
  {
    std::unique_lock lock(g_mutex);
    // Only the job count is watched, so a job must post before it drops its handle, or its
    // completion may miss this batch.
    if (g_waitForWorkers) g_jobDone.wait(lock, [] { return g_heldJobs == 0; });
    // Work posted by a callback of this batch lands in the emptied queue and waits for the next
    // call.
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
