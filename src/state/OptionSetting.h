#pragma once
// The player's options (volumes, chat speed, language) in the device preferences store. Until converted
// they are read from the option file of earlier versions; Init() moves them over once.
#include <functional>
#include <string_view>

#include "state/PreferenceWrites.h"

namespace Manager {

class OptionSetting {
 public:
  static constexpr std::string_view SettingDataFilePath = "Setting.bytes";
  static constexpr std::string_view ConvertOptionSettingDataKey = "ConvertOptionSettingDataKey";
  static constexpr std::string_view BackgroundMusicVolumeSettingKey = "BackgroundVolume";
  static constexpr std::string_view EffectSoundVolumeSettingKey = "EffectSoundVolume";
  static constexpr std::string_view ChatAppearingSpeedSettingKey = "TextAppearingSpeed";
  static constexpr std::string_view LanguageSettingKey = "Language";
  static constexpr float DefaultVolume = 0.5f;
  static constexpr int NoLanguage = -1;

  OptionSetting();

  // Copies the volumes and the chat speed from their source into the preferences store and marks the store
  // converted.
  void Init();

  // Who applies a volume as it is written (the sound layer, installed by the shell's kit); none by default.
  static void SetMusicVolumeListener(std::function<void(float)> listener);
  static void SetEffectVolumeListener(std::function<void(float)> listener);

  // Writing tells the volume's listener first.
  float BackgroundMusicVolume();
  void SetBackgroundMusicVolume(float value);
  float EffectSoundVolume();
  void SetEffectSoundVolume(float value);
  float ChatAppearingSpeed();
  void SetChatAppearingSpeed(float value);
  // A `Languages` value; -1 when none was chosen.
  int LanguageSetting();
  void SetLanguageSetting(int value);

  bool Converted() const { return _ConvertOptionSettingData; }

 private:
  float ReadFloat(std::string_view key, float fallback) const;
  float DefaultChatSpeed() const;
  // The cached value, read from its source on first use.
  float Cached(float& cache, std::string_view key, float fallback) const;
  void Store(float& cache, std::string_view key, float value);

  bool _ConvertOptionSettingData = false;
  PreferenceWrites writes_;
  float _backgroundMusicVolume = -1;
  float _effectSoundVolume = -1;
  float _chatAppearingSpeed = -1;
};

}  // namespace Manager
