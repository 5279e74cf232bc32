#pragma once
// The display settings the game asks of the platform: 60 frames per second, portrait only, and a screen
// that never dims or sleeps while the game runs.
namespace CoreSystem {

class AppConfiguration {
 public:
  enum class ScreenOrientation { AutoRotation, Portrait, LandscapeLeft };
  static constexpr int NeverSleep = -1;

  void Init();

  int TargetFrameRate() const { return targetFrameRate_; }
  ScreenOrientation Orientation() const { return orientation_; }
  int SleepTimeout() const { return sleepTimeout_; }

  // The frame rate the running game targets (the desktop loop paces itself by it); 0 before Init.
  static int CurrentTargetFrameRate();

 private:
  int targetFrameRate_ = 0;
  ScreenOrientation orientation_ = ScreenOrientation::AutoRotation;
  int sleepTimeout_ = 0;
};

}  // namespace CoreSystem
