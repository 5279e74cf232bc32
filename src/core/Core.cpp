/*
 * Builds the holder of the process-wide services on first use and keeps it in a function-local
 * static. Its constructor takes pointers to the instances owned elsewhere, makes the remaining
 * services itself, and sets the language source before the two Init() calls.
 */
#include "core/Core.h"

#include "config/Setting.h"
#include "economy/RewardADCoolTime.h"
#include "engine/base/Log.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "state/OptionSetting.h"
#include "text/LanguageManager.h"
#include "text/StringTable.h"

namespace {
std::unique_ptr<_CoreSystem>& Holder() {
  static std::unique_ptr<_CoreSystem> holder;
  return holder;
}
}  // namespace

_CoreSystem::_CoreSystem()
    : setting_(&CoreSystem::Setting::Instance()),
      optionSetting_(&vask::util::DataManager::OptionStore()),
      optionSettingWithPlaying_(&vask::util::DataManager::PlayingOptionStore()),
      windowManager_(std::make_unique<::WindowManager>()),
      languageManager_(std::make_unique<Manager::LanguageManager>()),
      stringTable_(std::make_unique<Manager::StringTable>()),
      rewardADCoolTime_(&::RewardADCoolTime::Instance()),
      appConfiguration_(std::make_unique<CoreSystem::AppConfiguration>()) {
  // Text lookups follow the player's language option.
  Manager::StringTable::SetLanguageSource(
      [] { return static_cast<vask::data::Languages>(vask::util::DataManager::LanguageSetting()); });
  appConfiguration_->Init();
  rewardADCoolTime_->Init();
}

// Defaulted here because the header only forward-declares LanguageManager and StringTable, and
// unique_ptr needs complete types to delete them.
_CoreSystem::~_CoreSystem() = default;

void Core::Init() {
  if (Holder()) return;
  // The static is assigned after the constructor returns, so no service may call Core::System()
  // while being constructed.
  Holder() = std::make_unique<_CoreSystem>();
  engine::LogInfo("Create CoreSystem!");
}

_CoreSystem& Core::System() {
  if (!Holder()) Init();
  return *Holder();
}

bool Core::IsCreated() { return Holder() != nullptr; }

void Core::ResetForTests() {
  Holder().reset();
  // The source is static and would outlive the holder.
  Manager::StringTable::SetLanguageSource(nullptr);
}
