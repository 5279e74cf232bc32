/*
 * Connects the kit to the rest of the game in two steps: component names are registered for the
 * scene loader, then listeners carry state changes to the banner and volume changes to the sound
 * manager. Installing does the registering as well, so one call is enough.
 */
#include "shell/kit/KitComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "shell/kit/Button.h"
#include "shell/kit/ButtonAlphaFadeEffect.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/KeyboardNavigator.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/SafeAreaComponent.h"
#include "shell/kit/TransitionComponent.h"
#include "media/MediaComponents.h"
#include "media/SoundManager.h"
#include "state/DataManager.h"
#include "state/OptionSetting.h"

namespace vask::ui {

void RegisterShellKitComponents() {
  media::RegisterMediaComponents();
  auto& registry = engine::ComponentRegistry::Get();
  // These strings are the lookup names, so changing one means changing each template that uses it.
  // The button alone carries its namespace here.
  registry.RegisterOnce<UIExtension::Button>("vask.UIExtension.Button");
  registry.RegisterOnce<UIExtension::ButtonAlphaFadeEffect>("ButtonAlphaFadeEffect");
  registry.RegisterOnce<SafeAreaComponent>("SafeAreaComponent");
  registry.RegisterOnce<UIExtension::PopupMessage>("PopupMessage");
  registry.RegisterOnce<UIExtension::PopupMessageUtility>("PopupMessageUtility");
  registry.RegisterOnce<util::NotificationUtility>("NotificationUtility");
  registry.RegisterOnce<util::TransitionComponent>("TransitionComponent");
  registry.RegisterOnce<UIExtension::KeyboardNavigator>("KeyboardNavigator");
  registry.RegisterOnce<InterfaceLabel>("InterfaceLabel");
}

void InstallShellKit() {
  RegisterShellKitComponents();
  using util::NotificationUtility;
  // The banner is looked up on each event instead of being captured, so the listener still works
  // after a scene change replaces the banner, or before one exists.
  util::DataManager::SetStatChangedListener([](int index, int delta) { NotificationUtility::Ins().Append(index, delta); });
  util::DataManager::SetAchievementUnlockedListener(
      [](int id) { NotificationUtility::Ins().Append(NotificationUtility::MessageType::AchievementUnlocked, id); });
  util::DataManager::SetNoticeListener([](const std::string& text) { NotificationUtility::Ins().Append(text); });
  Manager::OptionSetting::SetMusicVolumeListener([](float volume) { media::SoundManager::Music_Volume(volume); });
  Manager::OptionSetting::SetEffectVolumeListener([](float volume) { media::SoundManager::EFM_Volume(volume); });
}

}  // namespace vask::ui
