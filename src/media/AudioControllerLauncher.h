#pragma once
// Loads the audio configuration (its categories and audio items) from the resources, asynchronously, into
// the engine's audio system, opens the audio device and hooks the audio into the frame loop.
#include <functional>
#include <string_view>

namespace vask::media {

class AudioControllerLauncher {
 public:
  static constexpr std::string_view AUDIO_CONTROLLER_RES_PATH = "Sounds/AudioConfig";

  // Calls `myOnCallBackLoadComplete` on the main thread once the configuration is in place (also when it
  // cannot be read: the game then runs silent, and says so in the log).
  static void Init(std::function<void()> myOnCallBackLoadComplete);
  static bool Loaded();
  static void ResetForTests();
};

}  // namespace vask::media
