#pragma once
// The one facade for music and effects, addressed by audio id. The two category volumes are the player's
// volume options.
#include <functional>
#include <string>
#include <string_view>

namespace vask::media {

class SoundManager {
 public:
  static constexpr std::string_view MUSIC_CATEGORY = "Music_Category";
  static constexpr std::string_view SOUND_CATEGORY = "Sound_Category";

  // Loads the audio configuration and calls `myOnCallBackLoadComplete` once it is ready.
  static void Init(std::function<void()> myOnCallBackLoadComplete);
  static void Music_Play(const std::string& name);
  // Stops the current music with a fade-out of `value` seconds.
  static void Music_Stop(float value);
  static void EFM_Play(const std::string& name);
  static void StopEffect(const std::string& name);
  static void Click();
  // Volume 0..1 of the music or the effect category.
  static void Music_Volume(float value);
  static void EFM_Volume(float value);

  // The volume last set for a category; negative when none was set.
  static float CategoryVolume(std::string_view category);
  static void ResetForTests();
};

}  // namespace vask::media
