#pragma once
// The holder of the process-wide services and its static access point. The option stores and the
// configuration are the single instances their owners keep (DataManager, CoreSystem::Setting); the holder
// refers to them rather than making copies that could drift apart.
#include <memory>

#include "core/AppConfiguration.h"
#include "core/WindowManager.h"

namespace CoreSystem {
class Setting;
}
namespace Manager {
class OptionSetting;
class OpitonSettingWithPlaying;
class LanguageManager;
class StringTable;
}  // namespace Manager

class RewardADCoolTime;

class _CoreSystem {
 public:
  // Creates the services in their fixed order, then initialises the display settings and the advert record.
  _CoreSystem();
  ~_CoreSystem();
  _CoreSystem(const _CoreSystem&) = delete;
  _CoreSystem& operator=(const _CoreSystem&) = delete;

  CoreSystem::Setting& Setting() const { return *setting_; }
  Manager::OptionSetting& OptionSetting() const { return *optionSetting_; }
  Manager::OpitonSettingWithPlaying& OpitonSettingWithPlaying() const { return *optionSettingWithPlaying_; }
  ::WindowManager& WindowManager() const { return *windowManager_; }
  Manager::LanguageManager& LanguageManager() const { return *languageManager_; }
  Manager::StringTable& StringTable() const { return *stringTable_; }
  CoreSystem::AppConfiguration& GetAppConfiguration() const { return *appConfiguration_; }
  // The rewarded-advert viewing record.
  ::RewardADCoolTime* RewardADCoolTime() const { return rewardADCoolTime_; }

  void LazyInitialization() {}

 private:
  CoreSystem::Setting* setting_;
  Manager::OptionSetting* optionSetting_;
  Manager::OpitonSettingWithPlaying* optionSettingWithPlaying_;
  std::unique_ptr<::WindowManager> windowManager_;
  std::unique_ptr<Manager::LanguageManager> languageManager_;
  std::unique_ptr<Manager::StringTable> stringTable_;
  ::RewardADCoolTime* rewardADCoolTime_ = nullptr;
  std::unique_ptr<CoreSystem::AppConfiguration> appConfiguration_;
};

class Core {
 public:
  // Creates the holder when it is still missing (and logs "Create CoreSystem!").
  static void Init();
  // The holder, created on first use.
  static _CoreSystem& System();
  static bool IsCreated();
  static void LazyInitialization() { System().LazyInitialization(); }
  // Drops the holder (the services it refers to are reset by their owners).
  static void ResetForTests();
};
