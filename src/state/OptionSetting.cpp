/*
 * Serves the volumes, the chat speed and the language from the old option file until the store is
 * converted, and from the preferences store afterwards. The float options are brought into range
 * as they are read and then cached, while the language is read again at every call. Setters fill
 * the cache and write to the preferences store. Volume setters also call a listener, so Init
 * applies the stored volumes too, provided the listeners are installed before it runs.
 */
#include "state/OptionSetting.h"

#include <algorithm>
#include <cmath>

#include "config/Setting.h"
#include "engine/base/Format.h"
#include "text/Languages.h"
#include "engine/base/Log.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"

namespace Manager {

using engine::Preferences;
using engine::SaveFile;

namespace {

const engine::SaveSettings& Settings() { return vask::util::DataManager::SaveSettings(); }

std::function<void(float)>& MusicVolumeListener() {
  // Built on first use and shared by all instances, so a listener can be installed before an
  // OptionSetting exists.
  static std::function<void(float)> listener;
  return listener;
}

std::function<void(float)>& EffectVolumeListener() {
  static std::function<void(float)> listener;
  return listener;
}

}  // namespace

void OptionSetting::SetMusicVolumeListener(std::function<void(float)> listener) {
  MusicVolumeListener() = std::move(listener);
}

void OptionSetting::SetEffectVolumeListener(std::function<void(float)> listener) {
  EffectVolumeListener() = std::move(listener);
}

OptionSetting::OptionSetting() : _ConvertOptionSettingData(Preferences::GetBool(ConvertOptionSettingDataKey, false)) {}

float OptionSetting::DefaultChatSpeed() const {
  return CoreSystem::Setting::Instance().ToFloat(CoreSystem::Setting::DEFAULT_GAME_SPEED);
}

float OptionSetting::ReadFloat(std::string_view key, float fallback) const {
  float value = fallback;
  if (_ConvertOptionSettingData) {
    value = Preferences::GetFloat(key, fallback);
  } else {
    auto read = SaveFile::LoadFloat(key, SettingDataFilePath, fallback, Settings());
    if (!read.Ok() && !read.IsMissing()) engine::LogError(read.status.message);
    value = read.value;
  }
  // A damaged or edited file must not mute, deafen or freeze the game: out-of-range values are brought back.
  if (!std::isfinite(value)) {
    // This has to come before the range checks: comparisons with NaN are false, so std::clamp
    // would hand NaN through. Infinity ends here as well and becomes the fallback, not the nearest
    // limit.
    engine::LogWarning(engine::Format("option {0}: stored value is not a number; using {1}", key, fallback));
    return fallback;
  }
  float kept = value;
  if (key == ChatAppearingSpeedSettingKey) {
    // A speed of zero or less goes back to the default, while one that is too high is cut to the
    // maximum: with a maximum of 3, a stored 5 becomes 3. A configured maximum of zero or less
    // means no upper limit.
    const float high = CoreSystem::Setting::Instance().ToFloat(CoreSystem::Setting::MAX_GAME_SPEED);
    if (value <= 0) kept = fallback;
    else if (high > 0 && value > high) kept = high;
  } else {
    kept = std::clamp(value, 0.0f, 1.0f);
  }
  if (kept != value) {
    engine::LogWarning(engine::Format("option {0}: stored {1} is out of range; using {2}", key, value, kept));
    return kept;
  }
  return value;
}

void OptionSetting::Init() {
  // Every start runs this: the store is written once for all the values, and only when one changed.
  writes_.BeginBatch();
  // Reads with ReadFloat and not the cached getters, so the source is consulted at each Init and a
  // value brought back into range is also written back. The language is not moved here.
  SetBackgroundMusicVolume(ReadFloat(BackgroundMusicVolumeSettingKey, DefaultVolume));
  SetEffectSoundVolume(ReadFloat(EffectSoundVolumeSettingKey, DefaultVolume));
  SetChatAppearingSpeed(ReadFloat(ChatAppearingSpeedSettingKey, DefaultChatSpeed()));
  if (!_ConvertOptionSettingData) {
    _ConvertOptionSettingData = true;
    writes_.Set(ConvertOptionSettingDataKey, true);
  }
  writes_.EndBatch();
}

float OptionSetting::Cached(float& cache, std::string_view key, float fallback) const {
  // Negative means not read yet. Volumes read from the source lie between 0 and 1, so a muted
  // volume of 0 still counts as cached.
  if (cache < 0) cache = ReadFloat(key, fallback);
  return cache;
}

void OptionSetting::Store(float& cache, std::string_view key, float value) {
  // Set first, so the getter returns the new value even if the save fails or the source is still
  // the old file.
  cache = value;
  writes_.Set(key, value);
  writes_.Flush();
}

float OptionSetting::BackgroundMusicVolume() {
  return Cached(_backgroundMusicVolume, BackgroundMusicVolumeSettingKey, DefaultVolume);
}

void OptionSetting::SetBackgroundMusicVolume(float value) {
  if (MusicVolumeListener()) MusicVolumeListener()(value);
  Store(_backgroundMusicVolume, BackgroundMusicVolumeSettingKey, value);
}

float OptionSetting::EffectSoundVolume() {
  return Cached(_effectSoundVolume, EffectSoundVolumeSettingKey, DefaultVolume);
}

void OptionSetting::SetEffectSoundVolume(float value) {
  if (EffectVolumeListener()) EffectVolumeListener()(value);
  Store(_effectSoundVolume, EffectSoundVolumeSettingKey, value);
}

float OptionSetting::ChatAppearingSpeed() {
  return Cached(_chatAppearingSpeed, ChatAppearingSpeedSettingKey, DefaultChatSpeed());
}

void OptionSetting::SetChatAppearingSpeed(float value) {
  Store(_chatAppearingSpeed, ChatAppearingSpeedSettingKey, value);
}

int OptionSetting::LanguageSetting() {
  int value = NoLanguage;
  // With no old file the preferences store is asked even before conversion, so a language set
  // before Init is found again.
  if (_ConvertOptionSettingData || !SaveFile::FileExists(SettingDataFilePath, Settings())) {
    value = Preferences::GetInt(LanguageSettingKey, NoLanguage);
  } else {
    auto read = SaveFile::LoadInt(LanguageSettingKey, SettingDataFilePath, NoLanguage, Settings());
    if (!read.Ok() && !read.IsMissing()) engine::LogError(read.status.message);
    value = read.value;
  }
  // Not a language at all: as if none was chosen, so the device's language is taken.
  if (value < NoLanguage || value > static_cast<int>(vask::data::Languages::CNS)) {
    engine::LogWarning(engine::Format("option Language: stored {0} is no language; choosing again", value));
    return NoLanguage;
  }
  return value;
}

void OptionSetting::SetLanguageSetting(int value) {
  writes_.Set(LanguageSettingKey, value);
  writes_.Flush();
}

}  // namespace Manager
