#pragma once
// The one facade for music and effects, addressed by audio id, in front of the engine's audio system. The
// two category volumes are the player's volume options.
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
  // Plays `name` as the music track; the track already playing starts over after a 1-second fade-out. An id
  // the configuration lacks is logged and the current music goes on.
  static void Music_Play(const std::string& name);
  // Stops the current music with a fade-out of `value` seconds.
  static void Music_Stop(float value);
  static void EFM_Play(const std::string& name);
  static void StopEffect(const std::string& name);
  static void Click();
  // Volume 0..1 of the music or the effect category. The value is kept and reaches the category once the
  // configuration that has it is loaded.
  static void Music_Volume(float value);
  static void EFM_Volume(float value);

  // The volume of a category: the audio system's when it has the category, else the one last asked for;
  // negative when neither.
  static float CategoryVolume(std::string_view category);
  // Applies the kept volumes to the loaded configuration.
  static void ApplyVolumes();
  static void ResetForTests();
};

}  // namespace vask::media
