#pragma once
// Work that other threads hand to the game's main thread. The frame loop drains the queue once per frame,
// after drawing, so a completion always runs in the frame after its answer arrived.
#include <functional>
#include <memory>

namespace engine {

// Thread-safe; may be called from any thread.
void PostToMainThread(std::function<void()> fn);
// Runs everything posted before this call, in posting order; one that throws is logged and the rest still
// run. Called by the frame loop (and by tests). Returns how many ran.
int RunMainThreadQueue();
// Drops everything queued (a test starting from a clean slate).
void ClearMainThreadQueue();
// Called (from the posting thread) after each post, so a loop that sleeps until input wakes for the
// completion at once. Must be thread-safe; empty by default.
void SetMainThreadWakeHook(std::function<void()> hook);
// Wakes a loop that sleeps until input, without posting anything (another thread recorded something that a
// per-frame check picks up). Thread-safe.
void WakeMainThread();

// Marks a job on another thread whose completion will be posted here; taken where the job is handed over,
// dropped once it has posted (or will never post). Thread-safe.
std::shared_ptr<void> HoldWorkerJob();
// On a stepped clock the queue first waits until every held job has posted, so a completion lands on the
// same frame however slow the machine is. Off by default: the real-clock game never waits for a worker.
void SetQueueWaitsForWorkers(bool wait);

}  // namespace engine
