#pragma once
// Routines: C++20 coroutines that the frame loop resumes. A routine is written as
//
//   engine::Routine Blink(Image* image) {
//     for (;;) { image->SetAlpha(0); co_await engine::WaitForSeconds(0.5f); image->SetAlpha(1); co_await engine::NextFrame(); }
//   }
//   handle = component->StartRoutine(Blink(image));
//
// and may await: NextFrame(), EndOfFrame(), WaitForSeconds(s), WaitForSecondsRealtime(s), WaitUntil(fn),
// WaitWhile(fn), another Routine (runs it as a nested step), a RoutineHandle (waits until that routine ends
// or is stopped), any object with `bool IsDone() const` that becomes done on the main thread (an
// asynchronous load, a tween, an AsyncOperation) — it is polled once per frame — and any other awaiter
// (await_ready / await_suspend / await_resume). Such an awaiter is never handed the routine itself: it gets
// a stand-in whose resumption only raises a flag (from any thread), and the routine goes on in the next
// frame's routine step, so a routine stopped meanwhile is never resumed behind the scheduler's back (an
// awaiter that never resumes its stand-in leaves that small frame allocated).
//
// Timing: a started routine runs at once up to its first wait. Frame and time waits resume in the routine
// step after Update of a later frame, never in the frame they began (a wait of 0 s lasts one frame);
// EndOfFrame resumes after drawing. A routine waiting on another resumes as soon as the other ends.
// Stopping a routine destroys its frame and its locals; a routine that stops itself (or all routines of
// its own component) runs on to its next co_await, whatever it awaits, and is destroyed there.
//
// Lifetimes: a member-function routine holds `this`, so start it on its own component (its destruction
// stops the routine). A lambda's captures live in the lambda object, not in the routine's frame: the lambda
// must outlive the routine, or pass what it needs as parameters (those are copied into the frame).
//
// Compiler note (GCC 12): a lambda written inside a co_await expression that captures by value something
// with a destructor (a std::string, a shared_ptr) is destroyed twice. Name it first:
//   auto ready = [name] { return Loaded(name); };  co_await engine::WaitUntil(ready);
// Captures of pointers, references and plain numbers are unaffected.
#include <atomic>
#include <concepts>
#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class Component;
class Routine;

namespace detail {
struct RoutineState;
}

// Names one started routine. Cheap to copy; stays valid (and reports not running) after the routine ends.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(uint64_t id) : id_(id) {}
  bool Running() const;
  // Stops the routine (no-op when it already ended).
  void Stop() const;
  uint64_t Id() const { return id_; }
  // Names a routine (one that was started; it may have ended since: see Running()).
  bool Valid() const { return id_ != 0; }
  explicit operator bool() const { return id_ != 0; }
  bool operator==(const RoutineHandle&) const = default;

 private:
  uint64_t id_ = 0;
};

// The shared flag of an asynchronous operation that is completed on the main thread.
class AsyncOperation {
 public:
  AsyncOperation() : done_(std::make_shared<bool>(false)) {}
  bool IsDone() const { return *done_; }
  // Main thread only.
  void Complete() const { *done_ = true; }

 private:
  std::shared_ptr<bool> done_;
};

template <class T>
concept Pollable = requires(const T& t) {
  { t.IsDone() } -> std::convertible_to<bool>;
};

template <class T>
concept ForeignAwaiter = !Pollable<T> && requires(T& t, std::coroutine_handle<> h) {
  { t.await_ready() } -> std::convertible_to<bool>;
  t.await_suspend(h);
  t.await_resume();
};

namespace detail {

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, SecondsRealtime, Poll, Routine, NextFrameWhenAwake };

struct PromiseBase {
  RoutineState* state = nullptr;
  std::coroutine_handle<> continuation;  // the routine that awaits this one as a nested step
};

// Registers the routine of `promise` to wait; false when it was stopped meanwhile (it stays suspended and
// the scheduler destroys it).
void RegisterWait(PromiseBase& promise, WaitKind kind, double seconds, bool (*poll)(void*), void* context,
                  uint64_t routineId);
bool RoutineRunning(uint64_t id);
// True when the routine of `promise` was stopped (its next co_await suspends it for good).
bool IsStopped(const PromiseBase& promise);
inline bool Stopped(const PromiseBase* promise) { return promise && IsStopped(*promise); }
// Makes `child` the innermost frame of the parent's routine; false when that routine was stopped (the child
// is then not started).
bool EnterNested(std::coroutine_handle<> parent, PromiseBase& parentPromise, PromiseBase& child,
                 std::coroutine_handle<> childHandle);
void LeaveNested(PromiseBase& child);
void ReportException(std::exception_ptr error);

struct FrameWait {
  WaitKind kind;
  double seconds;
  bool await_ready() const noexcept { return false; }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RegisterWait(h.promise(), kind, seconds, nullptr, nullptr, 0);
  }
  void await_resume() const noexcept {}
};

struct ConditionWait {
  std::function<bool()> condition;
  bool expected;  // resume when condition() == expected
  const PromiseBase* promise = nullptr;
  // The condition may itself stop the routine (by deactivating its object): look again afterwards.
  bool await_ready() const {
    if (Stopped(promise)) return false;
    return (!condition || condition() == expected) && !Stopped(promise);
  }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RegisterWait(h.promise(), WaitKind::Poll, 0, &ConditionWait::Poll, this, 0);
  }
  void await_resume() const noexcept {}
  static bool Poll(void* self) {
    auto* w = static_cast<ConditionWait*>(self);
    return w->condition() == w->expected;
  }
};

template <class T>
struct PollWait {
  T operation;
  const PromiseBase* promise = nullptr;
  bool await_ready() const { return !Stopped(promise) && operation.IsDone() && !Stopped(promise); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RegisterWait(h.promise(), WaitKind::Poll, 0, &PollWait::Poll, this, 0);
  }
  void await_resume() const noexcept {}
  static bool Poll(void* self) { return static_cast<PollWait*>(self)->operation.IsDone(); }
};

// The stand-in handed to a foreign awaiter: resuming it raises the flag and frees its frame.
struct ForeignSignal {
  std::atomic<bool> raised{false};
};
struct SignalTask {
  struct promise_type {
    SignalTask get_return_object() { return {std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() {}
  };
  std::coroutine_handle<promise_type> handle;
};
inline SignalTask MakeSignal(std::shared_ptr<ForeignSignal> signal) {
  signal->raised.store(true, std::memory_order_release);
  co_return;
}

template <class A>
struct ForeignWait {
  A awaiter;
  std::shared_ptr<ForeignSignal> signal;
  const PromiseBase* promise = nullptr;
  bool await_ready() { return !Stopped(promise) && awaiter.await_ready() && !Stopped(promise); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    signal = std::make_shared<ForeignSignal>();
    if (Stopped(promise)) return;  // never resumed: the scheduler destroys the routine
    auto standIn = MakeSignal(signal).handle;
    using Result = decltype(awaiter.await_suspend(std::coroutine_handle<>(standIn)));
    if constexpr (std::is_same_v<Result, bool>) {
      if (!awaiter.await_suspend(std::coroutine_handle<>(standIn))) standIn.resume();  // did not suspend
    } else if constexpr (std::is_void_v<Result>) {
      awaiter.await_suspend(std::coroutine_handle<>(standIn));
    } else {
      awaiter.await_suspend(std::coroutine_handle<>(standIn)).resume();  // symmetric transfer target
    }
    RegisterWait(h.promise(), WaitKind::Poll, 0, &ForeignWait::Poll, this, 0);
  }
  decltype(auto) await_resume() { return awaiter.await_resume(); }
  static bool Poll(void* self) {
    return static_cast<ForeignWait*>(self)->signal->raised.load(std::memory_order_acquire);
  }
};

struct HandleWait {
  RoutineHandle handle;
  const PromiseBase* promise = nullptr;
  bool await_ready() const { return !Stopped(promise) && !RoutineRunning(handle.Id()); }
  template <class P>
  void await_suspend(std::coroutine_handle<P> h) {
    RegisterWait(h.promise(), WaitKind::Routine, 0, nullptr, nullptr, handle.Id());
  }
  void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes in the next frame.
inline detail::FrameWait NextFrame() { return {detail::WaitKind::NextFrame, 0}; }
// Resumes in the next frame that runs, without keeping the frame loop awake: a game with nothing else to do
// sleeps until input or WakeMainThread(). For per-frame checks of what other threads record (they wake it).
inline detail::FrameWait NextFrameWhenAwake() { return {detail::WaitKind::NextFrameWhenAwake, 0}; }
// Resumes after this frame's drawing (or the next frame's, when awaited after this frame's drawing).
inline detail::FrameWait EndOfFrame() { return {detail::WaitKind::EndOfFrame, 0}; }
// Scaled time (Time::TimeScale()); at least one frame.
inline detail::FrameWait WaitForSeconds(double seconds) { return {detail::WaitKind::Seconds, seconds}; }
// Unscaled time; at least one frame.
inline detail::FrameWait WaitForSecondsRealtime(double seconds) {
  return {detail::WaitKind::SecondsRealtime, seconds};
}
// Goes on at once when the condition already holds; otherwise checks it once per frame.
inline detail::ConditionWait WaitUntil(std::function<bool()> condition) { return {std::move(condition), true}; }
inline detail::ConditionWait WaitWhile(std::function<bool()> condition) { return {std::move(condition), false}; }

// The coroutine type of every routine. Move-only; it owns its frame until it is started or awaited.
class Routine {
 public:
  struct promise_type : detail::PromiseBase {
    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.continuation) {
          detail::LeaveNested(p);
          return p.continuation;
        }
        return std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { detail::ReportException(std::current_exception()); }

    // Every await checks for a stop first, so that a stopped routine goes no further than its next co_await.
    detail::FrameWait await_transform(detail::FrameWait w) { return w; }
    detail::ConditionWait await_transform(detail::ConditionWait w) {
      w.promise = this;
      return w;
    }
    detail::HandleWait await_transform(RoutineHandle h) { return {h, this}; }
    struct NestedWait;
    NestedWait await_transform(Routine&& nested);
    template <Pollable T>
    detail::PollWait<T> await_transform(T operation) {
      return {std::move(operation), this};
    }
    template <ForeignAwaiter A>
    detail::ForeignWait<A> await_transform(A awaiter) {
      return {std::move(awaiter), nullptr, this};
    }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(std::exchange(o.handle_, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  // Hands the frame over (to the scheduler).
  std::coroutine_handle<promise_type> Release() { return std::exchange(handle_, {}); }

 private:
  explicit Routine(std::coroutine_handle<promise_type> h) : handle_(h) {}
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = {};
  }
  std::coroutine_handle<promise_type> handle_;
};

struct Routine::promise_type::NestedWait {
  Routine nested;
  const detail::PromiseBase* promise = nullptr;
  bool await_ready() const noexcept { return !detail::Stopped(promise) && !nested.Valid(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> parent) {
    auto child = nested.handle_;
    if (!detail::EnterNested(parent, parent.promise(), child.promise(), child)) return std::noop_coroutine();
    return child;
  }
  void await_resume() const noexcept {}
};

inline Routine::promise_type::NestedWait Routine::promise_type::await_transform(Routine&& nested) {
  return {std::move(nested), this};
}

// Starts a routine that belongs to `owner` (nullptr: to nobody; it runs until it ends or StopRoutine).
// Starting on a component whose object is inactive is refused (logged) and returns an empty handle.
RoutineHandle StartRoutine(Routine routine, Component* owner = nullptr);
void StopRoutine(RoutineHandle handle);
// Stops every routine of `owner` (including delayed calls).
void StopAllRoutines(Component* owner);
// Calls `fn` after `seconds` of scaled time; zero delay runs it in the next frame. Stop the handle to cancel.
RoutineHandle Invoke(double seconds, std::function<void()> fn, Component* owner = nullptr);

}  // namespace engine
