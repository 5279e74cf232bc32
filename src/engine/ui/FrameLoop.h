#pragma once
// The windowed game's frame: step the scene, draw, and present only a picture that changed; then wait, so
// that a game where nothing moves sleeps until input and a moving one keeps to its own rate when presenting
// does not pace it (no vsync, a software renderer).
#include <cstdint>
#include <functional>

namespace engine {

class Window;

class FrameLoop {
 public:
  // The highest rate the loop keeps on its own.
  static constexpr double kMaxFramesPerSecond = 60.0;
  // The longest sleep on input while idle (window events and worker wake-ups end it earlier).
  static constexpr int kIdleWaitMs = 250;
  // While the renderer choice waits for the GL probe, an idle loop looks for its answer this often.
  static constexpr int kRendererPendingWaitMs = 16;

  // `draw` runs in the frame's Draw phase and answers whether the picture changed (then it is presented).
  FrameLoop(Window& window, std::function<bool()> draw);
  ~FrameLoop();
  FrameLoop(const FrameLoop&) = delete;
  FrameLoop& operator=(const FrameLoop&) = delete;

  // One frame of `seconds` (first taking the renderer choice's answer when it has come); answers whether it
  // presented.
  bool Frame(double seconds);
  // After a frame that took `spentSeconds`: sleeps on input when nothing waits on time, else tops the frame
  // up to the rate cap unless a vsynced present already paced it.
  void Wait(double spentSeconds);

  // What Wait does: negative, wait for input (up to kIdleWaitMs); else the seconds to sleep. `neededRate`:
  // the frames a second the scene needs (0: as many as the cap allows).
  static double SleepSeconds(bool waitingOnTime, bool presented, bool presentPaces, double spentSeconds,
                             double neededRate = 0);

  bool LastPresented() const { return presented_; }

 private:
  Window& window_;
  std::function<bool()> draw_;
  int hook_ = 0;
  bool drew_ = false;
  bool presented_ = false;
};

}  // namespace engine
