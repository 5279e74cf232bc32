/*
 * Schedules coroutines: starts them, resumes them in the right phase of a frame, and stops and
 * frees them. Start runs a routine to its first wait; RegisterWait records what it waits for in
 * its RoutineState, and the phase methods test that record and call Resume. Finish destroys the
 * coroutine frame and wakes the routines waiting on it. The state stays in the list, marked
 * finished, until CompactRoutines, so loops by index survive starts and stops made by resumed
 * code.
 */
#include "engine/scene/Routine.h"

#include <cmath>
#include <exception>

#include "engine/base/Log.h"
#include "engine/scene/World.h"

namespace engine {
namespace detail {
namespace {
// Frame sums of float steps drift by far less than this; it keeps "1.0 s after ten 0.1 s frames" exact.
constexpr double kTimeSlack = 1e-6;
}  // namespace

RoutineState* World::FindRoutine(uint64_t id) const {
  if (id == 0) return nullptr;
  auto it = routineById.find(id);
  return it == routineById.end() ? nullptr : it->second;
}

RoutineHandle World::Start(Routine routine, Component* owner) {
  if (!routine.Valid()) return {};
  if (owner && (!owner->Owner() || !owner->Owner()->ActiveInHierarchy() || owner->destroyDone_)) {
    LogWarning("Routine: refused to start on \"" + (owner->Owner() ? owner->Owner()->Name() : std::string()) +
               "\", its object is inactive");
    // The frame still belongs to the routine parameter, which destroys it on return.
    return {};
  }
  auto handle = routine.Release();
  auto state = std::make_unique<RoutineState>();
  RoutineState* s = state.get();
  s->id = nextRoutineId++;
  s->owner = owner;
  s->top = handle;
  s->current = handle;
  handle.promise().state = s;
  routines.push_back(std::move(state));
  routineById.emplace(s->id, s);
  // Made before Resume, since the routine may already end in there; the handle then reports not
  // running.
  const RoutineHandle result(s->id);
  Resume(s);
  return result;
}

void World::Resume(RoutineState* s) {
  if (s->finished || s->cancelled || s->running > 0) return;
  s->wait = WaitKind::None;
  s->poll = nullptr;
  s->pollContext = nullptr;
  s->waitFor = 0;
  ++s->running;
  ++routineResumeDepth;
  // This is the innermost nested frame, not necessarily top; EnterNested and LeaveNested move it.
  s->current.resume();
  --routineResumeDepth;
  --s->running;
  if (s->running == 0 && (s->cancelled || s->top.done())) Finish(s);
}

// Null is accepted because an ended routine's id is no longer found. The cancelled flag also keeps
// RegisterWait from recording a new wait while a routine that stopped itself runs on.
void World::Stop(RoutineState* s) {
  if (!s || s->finished) return;
  s->cancelled = true;
  if (s->running > 0) return;  // it is executing: destroyed when it next suspends
  Finish(s);
}

void World::Finish(RoutineState* s) {
  if (s->finished) return;
  // Set before the frame is destroyed: destructors of its locals may call Stop again, which must
  // then do nothing.
  s->finished = true;
  s->wait = WaitKind::None;
  routineById.erase(s->id);
  if (s->top) {
    auto top = s->top;
    s->top = {};
    s->current = {};
    top.destroy();  // nested frames go with it: each is owned by the frame that awaits it
  }
  // Waiters are kept as ids and looked up afresh, since one may have ended or moved on to another
  // wait in the meantime.
  auto waiters = std::move(s->waiters);
  for (uint64_t id : waiters) {
    RoutineState* w = FindRoutine(id);
    if (w && w->wait == WaitKind::Routine && w->waitFor == s->id) Resume(w);
  }
}

void World::StopOwner(Component* owner) {
  if (!owner) return;
  // The size is read on each pass, so routines that stopping one causes to start are visited too.
  for (size_t i = 0; i < routines.size(); ++i) {
    RoutineState* s = routines[i].get();
    if (s->owner == owner && !s->finished) Stop(s);
  }
}

void World::ResumeFrameWaits() {
  ++routinePhaseDepth;
  // Fixed here: routines started during the pass have already run to their first wait.
  const size_t n = routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines[i].get();
    // A wait begun in frame 10 is skipped while frameCount is 10 and first tested in frame 11,
    // even for 0 seconds.
    if (s->finished || s->cancelled || s->running > 0 || s->waitFrame >= frameCount) continue;
    bool ready = false;
    switch (s->wait) {
      case WaitKind::NextFrame:
      case WaitKind::NextFrameWhenAwake: ready = true; break;
      case WaitKind::Seconds: ready = now + kTimeSlack >= s->until; break;
      case WaitKind::SecondsRealtime: ready = unscaledNow + kTimeSlack >= s->until; break;
      case WaitKind::Poll:
        // Marked running: a condition that stops its own routine must not free the frame it runs in.
        ++s->running;
        ready = s->poll && s->poll(s->pollContext);
        --s->running;
        // Stop saw the routine as running and only set the flag, so the frame has to be destroyed
        // here.
        if (s->cancelled) {
          Finish(s);
          continue;
        }
        break;
      default: break;
    }
    if (ready) Resume(s);
  }
  --routinePhaseDepth;
}

void World::ResumeEndOfFrameWaits() {
  ++routinePhaseDepth;
  // Waits begun during this pass get numbers from limit up and stay for the next one. With limit
  // 7, waits 0 to 6 resume; a routine woken early by another's Finish that awaits the end of frame
  // again gets 7 and is left alone.
  const uint64_t limit = waitSeq;
  const size_t n = routines.size();
  for (size_t i = 0; i < n; ++i) {
    RoutineState* s = routines[i].get();
    if (s->finished || s->cancelled || s->running > 0) continue;
    if (s->wait == WaitKind::EndOfFrame && s->waitSeq < limit) Resume(s);
  }
  --routinePhaseDepth;
}

void World::CompactRoutines() {
  if (routinePhaseDepth > 0) return;
  std::erase_if(routines, [](const std::unique_ptr<RoutineState>& s) { return s->finished; });
}

// A routine waiting on another is not counted, as the other has its own entry in the list.
// NextFrameWhenAwake is left out so that it does not count as pending work.
bool World::RoutinesWaitingOnTime() const {
  for (const auto& s : routines) {
    if (s->finished || s->cancelled) continue;
    switch (s->wait) {
      case WaitKind::NextFrame:
      case WaitKind::EndOfFrame:
      case WaitKind::Seconds:
      case WaitKind::SecondsRealtime:
      case WaitKind::Poll: return true;
      default: break;
    }
  }
  return false;
}

void RegisterWait(PromiseBase& promise, WaitKind kind, double seconds, bool (*poll)(void*), void* context,
                  uint64_t routineId) {
  RoutineState* s = promise.state;
  if (!s || s->cancelled || s->finished) return;
  World& world = World::Get();
  if (!(seconds > 0)) seconds = 0;  // negative and NaN waits last one frame
  s->wait = kind;
  s->waitFrame = world.frameCount;
  s->waitSeq = world.waitSeq++;
  s->poll = poll;
  s->pollContext = context;
  s->waitFor = routineId;
  if (kind == WaitKind::Seconds) s->until = world.now + seconds;
  if (kind == WaitKind::SecondsRealtime) s->until = world.unscaledNow + seconds;
  if (kind == WaitKind::Routine) {
    if (RoutineState* target = world.FindRoutine(routineId); target && !target->cancelled) {
      target->waiters.push_back(s->id);
    } else {
      // It ended between the check and the suspension: go on in the next frame.
      s->wait = WaitKind::NextFrame;
    }
  }
}

bool RoutineRunning(uint64_t id) {
  RoutineState* s = World::Get().FindRoutine(id);
  return s && !s->cancelled && !s->finished;
}

bool IsStopped(const PromiseBase& promise) { return promise.state && promise.state->cancelled; }

// The child shares the parent's state, so the whole chain has one wait at a time. If A awaits B,
// current becomes B and later resumes enter B directly; when B ends, LeaveNested sets current back
// to A, which goes on within the same Resume.
bool EnterNested(std::coroutine_handle<> parent, PromiseBase& parentPromise, PromiseBase& child,
                 std::coroutine_handle<> childHandle) {
  RoutineState* s = parentPromise.state;
  child.state = s;
  child.continuation = parent;
  if (!s || s->cancelled) return false;
  s->current = childHandle;
  return true;
}

void LeaveNested(PromiseBase& child) {
  if (child.state) child.state->current = child.continuation;
}

// The exception goes no further: the coroutine proceeds to its final suspension as if it had
// returned, so a parent awaiting it continues after its co_await.
void ReportException(std::exception_ptr error) {
  std::string what = "unknown exception";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  LogError("Routine: stopped by an exception: " + what);
}

}  // namespace detail

bool RoutineHandle::Running() const { return detail::RoutineRunning(id_); }

void RoutineHandle::Stop() const { StopRoutine(*this); }

RoutineHandle StartRoutine(Routine routine, Component* owner) {
  return detail::World::Get().Start(std::move(routine), owner);
}

void StopRoutine(RoutineHandle handle) {
  auto& world = detail::World::Get();
  world.Stop(world.FindRoutine(handle.Id()));
}

void StopAllRoutines(Component* owner) { detail::World::Get().StopOwner(owner); }

namespace {
// Both parameters are taken by value so that they live in the coroutine frame, which outlasts the
// call to Invoke.
Routine InvokeBody(double seconds, std::function<void()> fn) {
  co_await WaitForSeconds(seconds);
  if (fn) fn();
}
}  // namespace

// If the owner's object is inactive, the start is refused: the handle is empty and fn is not
// called.
RoutineHandle Invoke(double seconds, std::function<void()> fn, Component* owner) {
  return StartRoutine(InvokeBody(seconds, std::move(fn)), owner);
}

}  // namespace engine
