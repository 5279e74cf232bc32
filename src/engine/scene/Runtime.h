#pragma once
// The frame loop. One Step(dt) is one frame:
//   Input hooks (poll input and window events) -> Dispatch hooks (pointer and key events) -> Start of
//   components enabled since the last frame -> Update -> routines waiting for a frame or for time, and
//   delayed calls -> tweens -> Animate hooks -> LateUpdate -> Draw hooks -> routines waiting for the end of
//   the frame -> engine::RunMainThreadQueue() -> pending destroys.
// Hooks are how the UI layer plugs in its input, animators and drawing; each runs in registration order.
// A callback, hook or tween that throws is logged and the frame goes on.
#include <cstdint>
#include <functional>

namespace engine {

enum class FramePhase { Input, Dispatch, Animate, Draw };

class Runtime {
 public:
  // Runs one frame lasting `unscaledSeconds` (negative is taken as 0). Refused (logged) when called from
  // inside a frame.
  static void Step(double unscaledSeconds);
  // Runs `frames` frames of `unscaledSeconds` each.
  static void StepFrames(int frames, double unscaledSeconds);
  static bool InFrame();

  static int AddHook(FramePhase phase, std::function<void()> hook);
  static void RemoveHook(int id);
  // A check that reports whether something outside the scene (an animator, a fade) is still moving.
  static int AddActivityCheck(std::function<bool()> check);
  static void RemoveActivityCheck(int id);

  // True while anything needs the next frame soon: a routine waiting on frames, time or a polled
  // operation, a delayed call, a live tween, a pending start or destroy, or an activity check that says so.
  // When false the app may block on input until an event arrives.
  static bool IsWaitingOnTime();
  // While waiting on time: the frames a second the scene needs, 0 for as many as the loop allows; lower when
  // all that moves are tweens that asked for a lower rate.
  static double FrameRateNeeded();

  // Window events: called by the input hook (or a test). Every active, enabled component hears them.
  static void SendApplicationFocus(bool focused);
  static void SendApplicationQuit();
  // A request to end the loop (the app's main loop reads it).
  static void Quit();
  static bool QuitRequested();
};

}  // namespace engine
