/*
 * Runs answers after a delay, on a thread other than the caller's. In Frame mode Schedule queues a
 * job, and a hidden pump component delivers it from Update once its time has come; in Wall mode a
 * detached thread sleeps and then answers. Pending counts both kinds, while WaitForPending waits
 * for the sleeping threads alone.
 */
#include "sdk/SdkClock.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Time.h"

namespace sdk {

namespace {

struct Job {
  double due = 0;
  // Breaks ties, so jobs due at the same time run in the order they were scheduled.
  uint64_t order = 0;
  std::function<void()> run;
};

struct State {
  std::mutex mutex;
  std::condition_variable idle;
  SdkClock::Mode mode = SdkClock::Mode::Frame;
  std::vector<Job> jobs;
  uint64_t nextOrder = 0;
  int inFlight = 0;
  int activity = 0;
};

State& S() {
  static State state;
  return state;
}

void DeliverDue() {
  std::vector<Job> due;
  {
    std::lock_guard lock(S().mutex);
    const double now = engine::Time::UnscaledNow();
    // With now at 2.0, jobs due at 1.0 and 2.0 are taken and one due at 2.5 stays.
    auto split = std::stable_partition(S().jobs.begin(), S().jobs.end(), [now](const Job& j) { return j.due > now; });
    due.assign(std::make_move_iterator(split), std::make_move_iterator(S().jobs.end()));
    S().jobs.erase(split, S().jobs.end());
  }
  std::sort(due.begin(), due.end(),
            [](const Job& a, const Job& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  // Run without the mutex, since an answer may call Schedule. Joining each thread in turn keeps
  // the order and holds the main thread still meanwhile.
  for (Job& job : due) std::thread(std::move(job.run)).join();
}

// The hidden object, as vendors' engine plug-ins have one. A scene torn down takes it along; the next
// answer scheduled makes a new one.
class SdkPump : public engine::Component {
 protected:
  void Update() override { DeliverDue(); }
  void OnDestroy() override;
};

SdkPump* pump = nullptr;

void SdkPump::OnDestroy() {
  // A replaced pump may be destroyed late and must not remove its successor's activity check.
  if (pump != this) return;
  pump = nullptr;
  engine::Runtime::RemoveActivityCheck(S().activity);
  S().activity = 0;
}

void EnsurePump() {
  if (pump && !pump->Owner()->IsDestroyed()) return;
  pump = engine::GameObject::Create("SdkStandIns")->AddComponent<SdkPump>();
  // The desktop loop sleeps when nothing moves: answers on their way keep it awake.
  if (S().activity) engine::Runtime::RemoveActivityCheck(S().activity);
  S().activity = engine::Runtime::AddActivityCheck([] {
    std::lock_guard lock(S().mutex);
    return !S().jobs.empty();
  });
}

}  // namespace

void SdkClock::Schedule(double seconds, std::function<void()> answer) {
  std::unique_lock lock(S().mutex);
  if (S().mode == Mode::Frame) {
    S().jobs.push_back({engine::Time::UnscaledNow() + seconds, S().nextOrder++, std::move(answer)});
    lock.unlock();
    // An answer that schedules the next one runs while the main thread waits for it, pump in place.
    EnsurePump();
    return;
  }
  // Counted before the thread exists, so a WaitForPending right after Schedule cannot miss it.
  ++S().inFlight;
  lock.unlock();
  std::thread([seconds, answer = std::move(answer)] {
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    // The count drops only after the answer returns. An answer that schedules another takes it
    // from 1 to 2 and back to 1, so a waiter sits through the whole chain.
    answer();
    std::lock_guard done(S().mutex);
    if (--S().inFlight == 0) S().idle.notify_all();
  }).detach();
}

void SdkClock::SetMode(Mode mode) {
  std::lock_guard lock(S().mutex);
  S().mode = mode;
}

SdkClock::Mode SdkClock::GetMode() {
  std::lock_guard lock(S().mutex);
  return S().mode;
}

int SdkClock::Pending() {
  std::lock_guard lock(S().mutex);
  return static_cast<int>(S().jobs.size()) + S().inFlight;
}

void SdkClock::WaitForPending() {
  std::unique_lock lock(S().mutex);
  // Queued frame jobs are not waited for: they need the pump's Update, which a blocked main thread
  // would never reach.
  S().idle.wait(lock, [] { return S().inFlight == 0; });
}

void SdkClock::ResetForTests() {
  WaitForPending();
  if (pump) engine::Destroy(pump->Owner());
  // If the pump's OnDestroy runs later it finds another value here and leaves the clean-up to the
  // lines below.
  pump = nullptr;
  if (S().activity) engine::Runtime::RemoveActivityCheck(S().activity);
  std::lock_guard lock(S().mutex);
  S().activity = 0;
  S().jobs.clear();
  S().mode = Mode::Frame;
}

}  // namespace sdk
