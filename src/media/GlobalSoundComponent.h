#pragma once
// Plays the button click and loose effect files for interface events set up in the scene; it stands beside
// SoundManager and does not use it.
#include <string>
#include <string_view>

#include "engine/scene/Component.h"

namespace vask::util {

class GlobalSoundComponent : public engine::Component {
 public:
  static constexpr std::string_view SoundFilePath = "Sounds/";

  // The component of the scene; logs "Global Sound Component does not exists in scene" and gives null when
  // there is none.
  static GlobalSoundComponent* Get();

  // Audio ids of the configuration standing for the three sources.
  std::string buttonClickAudioSource = "efm_menu_click";
  std::string backgroundMusicAudioSource;
  std::string effectSoundAudioSource;

  void PlayButtonClick();
  // Plays the effect whose file is "Sounds/" + soundFileName (with or without extension); a name that
  // would leave the folder is refused.
  void PlayEffectSound(const std::string& soundFileName);
};

}  // namespace vask::util
