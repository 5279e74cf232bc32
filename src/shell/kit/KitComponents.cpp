#include "shell/kit/KitComponents.h"

#include "shell/kit/Button.h"
#include "shell/kit/ButtonAlphaFadeEffect.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/RegisterOnce.h"
#include "shell/kit/SafeAreaComponent.h"
#include "shell/kit/TransitionComponent.h"
#include "media/SoundManager.h"
#include "state/DataManager.h"
#include "state/OptionSetting.h"

namespace vask::ui {

void RegisterShellKitComponents() {
  RegisterOnce<UIExtension::Button>("vask.UIExtension.Button");
  RegisterOnce<UIExtension::ButtonAlphaFadeEffect>("ButtonAlphaFadeEffect");
  RegisterOnce<SafeAreaComponent>("SafeAreaComponent");
  RegisterOnce<UIExtension::PopupMessage>("PopupMessage");
  RegisterOnce<UIExtension::PopupMessageUtility>("PopupMessageUtility");
  RegisterOnce<util::NotificationUtility>("NotificationUtility");
  RegisterOnce<util::TransitionComponent>("TransitionComponent");
}

void InstallShellKit() {
  RegisterShellKitComponents();
  using util::NotificationUtility;
  util::DataManager::SetStatChangedListener([](int index, int delta) { NotificationUtility::Ins().Append(index, delta); });
  util::DataManager::SetAchievementUnlockedListener(
      [](int id) { NotificationUtility::Ins().Append(NotificationUtility::MessageType::AchievementUnlocked, id); });
  util::DataManager::SetNoticeListener([](const std::string& text) { NotificationUtility::Ins().Append(text); });
  Manager::OptionSetting::SetMusicVolumeListener([](float volume) { media::SoundManager::Music_Volume(volume); });
  Manager::OptionSetting::SetEffectVolumeListener([](float volume) { media::SoundManager::EFM_Volume(volume); });
}

}  // namespace vask::ui
