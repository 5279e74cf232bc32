#pragma once
// The frame clock, advanced only by Runtime::Step, so tests choose every frame's length.
#include <cstdint>

namespace engine {

class Time {
 public:
  // Scaled length of the current frame, in seconds.
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // Scaled seconds since the start (sum of the scaled frame lengths).
  static double Now();
  static double UnscaledNow();
  // Frames stepped so far; the first frame is 1.
  static int64_t FrameCount();
  static float TimeScale();
  // Negative values are refused (logged); 0 pauses scaled time.
  static void SetTimeScale(float scale);
};

}  // namespace engine
