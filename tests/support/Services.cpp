/*
 * Puts the process-wide state of the game and the engine back to a starting point, so that one
 * test does not see what another left behind. A single function does it from top to bottom, and
 * the order matters: the scene goes while its services still exist, then pending work is dropped,
 * then come the services, the installed hooks and the engine's own state. The settings that decide
 * where files live come last, and the caller can keep them.
 */
#include "support/Services.h"

#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeCardUIComponent.h"
#include "chat/popovers/AnimationUtility.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "core/Core.h"
#include "data/Table.h"
#include "devtools/DebugActions.h"
#include "devtools/DebugOverlay.h"
#include "economy/IAPManager.h"
#include "economy/RewardADCoolTime.h"
#include "economy/StoreUIComponent.h"
#include "economy/Util.h"
#include "engine/base/MainThread.h"
#include "engine/scene/Scene.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/AudioSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "media/SoundManager.h"
#include "platform/BiTrackingManager.h"
#include "platform/LinkOpener.h"
#include "platform/RequestReviewManager.h"
#include "platform/UserGameDataStorage.h"
#include "sdk/AdMediationSdk.h"
#include "sdk/InAppPurchaseSdk.h"
#include "sdk/PublisherBridge.h"
#include "sdk/TapSdk.h"
#include "shell/SettingUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "timeline/CheckpointRestart.h"

namespace testsupport {

void ResetServices(Keep keep) {
  // The scene first: components leaving it still see the services they used.
  engine::Scene::ResetForTests();
  engine::SaveFile::CloseAll();
  // The vendor SDK stand-ins wait for their answers in flight before they forget them.
  sdk::TapSdk::ResetForTests();
  sdk::PublisherBridge::ResetForTests();
  sdk::AdMediationSdk::ResetForTests();
  sdk::InAppPurchaseSdk::ResetForTests();
  // Cleared after the SDK resets because those wait for answers in flight: work that such an
  // answer queues meanwhile is dropped here too, instead of running in the next test.
  engine::ClearMainThreadQueue();
  // The game's services, from the core holder down to the tables.
  Core::ResetForTests();
  devtools::DebugOverlay::ResetForTests();
  vask::ui::CheckpointRestart::ResetForTests();
  vask::util::AnimationUtility::ResetForTests();
  IAPManager::ResetForTests();
  RewardADCoolTime::ResetForTests();
  UserGameDataStorage::ResetForTests();
  vask::util::BiTrackingManager::ResetForTests();
  vask::util::NotificationUtility::ResetForTests();
  vask::util::DataManager::ResetForTests();
  vask::media::SoundManager::ResetForTests();
  vask::global::GameSetting::ResetForTests();
  CoreSystem::Setting::ResetForTests();
  Table::ResetForTests();
  // The hooks the game installs at start-up.
  vask::ui::ChatUIComponent::SetResetChatDataPoc({});
  // The empty value replaces the installed callable along with whatever it captured, so a test
  // that needs a hook must set it again after the reset.
  vask::ui::ChatUIComponent::SetMoveToDeathScene({});
  vask::ui::OutcomeCardUIComponent::SetNextChapterStart({});
  vask::ui::OutcomeCardUIComponent::SetMoveDeathToGameScene({});
  vask::ui::SettingUIComponent::SetSceneFlow({});
  vask::ui::StoreUIComponent::SetGameScreenInteractable({});
  Utility::Util::SetBannerSpaceLayout({});
  devtools::DebugActions::SetJumpHandler({});
  vask::util::RequestReviewManager::SetHandler({});
  Manager::StringTable::SetLanguageSource({});
  vask::plugin::LinkOpener::SetOpener({});
  // The engine's per-process state.
  engine::EventSystem::ResetForTests();
  engine::AudioSystem::ResetForTests();
  engine::ScreenFade::ResetForTests();
  engine::ClearTemplateCache();
  // With Keep::Files the preferences, save settings and data folder stay as they are, though the
  // save files were closed above.
  if (keep == Keep::Files) return;
  engine::Preferences::ResetForTests();
  engine::SaveSettings::Default() = engine::SaveSettings{};
  // This also undoes UseFreshSaveFolder, so call that after a full reset, not before.
  engine::SetDataFolder({});
}

}  // namespace testsupport
