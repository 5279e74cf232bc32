#pragma once
// Work that other threads hand to the game's main thread. The frame loop drains the queue once per frame,
// after drawing, so a completion always runs in the frame after its answer arrived.
#include <functional>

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

}  // namespace engine
