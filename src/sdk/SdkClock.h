#pragma once
// When the SDK stand-ins answer. On the frame clock (the default) an answer falls due once the frame clock
// has moved on by its delay and is delivered, in due order, from a worker thread that the frame waits for,
// during the Update of the SDKs' hidden object: a stepped run (headless, tests) plays the same every time,
// and on the desktop, whose frames follow the wall clock, the delays are real. On the wall clock answers
// come from sleeping threads at any moment between frames.
#include <functional>

namespace sdk {

class SdkClock {
 public:
  enum class Mode { Frame, Wall };

  // Thread-safe. On the frame clock the first answer scheduled makes the hidden object (main thread).
  static void Schedule(double seconds, std::function<void()> answer);
  static void SetMode(Mode mode);
  static Mode GetMode();
  // Answers scheduled and not yet delivered.
  static int Pending();
  // Wall clock: blocks until every answer scheduled so far was delivered. Frame clock: returns at once.
  static void WaitForPending();
  // Drops what is scheduled (after waiting for answers in flight) and goes back to the frame clock.
  static void ResetForTests();
};

}  // namespace sdk
