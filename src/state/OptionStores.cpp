// DataManager: the options, forwarded to the two option stores.
#include "state/DataManagerState.h"

#include "text/Languages.h"
#include "text/LanguageManager.h"

namespace vask::util {

using namespace dm_detail;

// ---- Options ----

Manager::OptionSetting& DataManager::OptionStore() {
  // Created on first use and kept in the shared state, so every forwarder below works on the same
  // caches and converted flag. The constructor reads that flag from the preferences store, so the
  // first option call decides which source is used until Init runs.
  State& s = S();
  if (!s.optionSetting) s.optionSetting = std::make_unique<Manager::OptionSetting>();
  return *s.optionSetting;
}

Manager::OpitonSettingWithPlaying& DataManager::PlayingOptionStore() {
  // This store has a converted flag of its own, so converting one store leaves the other reading
  // its old file.
  State& s = S();
  if (!s.playingOptionSetting) s.playingOptionSetting = std::make_unique<Manager::OpitonSettingWithPlaying>();
  return *s.playingOptionSetting;
}

int DataManager::LanguageSetting() { return OptionStore().LanguageSetting(); }
void DataManager::SetLanguageSetting(int value) { OptionStore().SetLanguageSetting(value); }
float DataManager::BackgroundMusicVolume() { return OptionStore().BackgroundMusicVolume(); }
void DataManager::SetBackgroundMusicVolume(float value) { OptionStore().SetBackgroundMusicVolume(value); }
float DataManager::EffectSoundVolume() { return OptionStore().EffectSoundVolume(); }
void DataManager::SetEffectSoundVolume(float value) { OptionStore().SetEffectSoundVolume(value); }
float DataManager::ChatAppearingSpeed() { return OptionStore().ChatAppearingSpeed(); }
void DataManager::SetChatAppearingSpeed(float value) { OptionStore().SetChatAppearingSpeed(value); }
bool DataManager::DidEndCreditDisplayed() { return PlayingOptionStore().DidEndCreditDisplayed(); }
void DataManager::SetDidEndCreditDisplayed(bool value) { PlayingOptionStore().SetDidEndCreditDisplayed(value); }
int DataManager::ClearCount() { return PlayingOptionStore().ClearCount(); }
void DataManager::SetClearCount(int value) { PlayingOptionStore().SetClearCount(value); }
int DataManager::GetGameReviewCheck() { return PlayingOptionStore().GetGameReviewCheck(); }
void DataManager::SetGameReviewCheck(int value) { PlayingOptionStore().SetGameReviewCheck(value); }
bool DataManager::GetNoticeForceCloseCheckDAY() { return true; }
void DataManager::SetNoticeForceCloseCheckDAY() { PlayingOptionStore().SetNoticeForceCloseCheckDAY(); }

int DataManager::GetSystemLanguageSetting() {
  const int language = static_cast<int>(Manager::LanguageManager().StartupLanguageFromDevice());
  // Replaces any language stored before. InitLanguageSetting ignores the returned value and relies
  // on this write.
  SetLanguageSetting(language);
  return language;
}

// Has to run before OptionSetting::Init if a language from the old file is to be kept. Init does
// not copy the language, and once it has marked the store converted, LanguageSetting no longer
// looks in the old file.
void DataManager::InitLanguageSetting() {
  // The chosen language moves into the preferences store (written only when it is not there yet); with none
  // chosen the device's language is stored instead.
  const int chosen = LanguageSetting();
  if (chosen == static_cast<int>(data::Languages::NONE))
    GetSystemLanguageSetting();
  else
    SetLanguageSetting(chosen);
}

}  // namespace vask::util
