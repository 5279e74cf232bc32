#pragma once
// A fresh data folder and fresh in-memory state for every test: saves and preferences live in a temporary
// folder that is removed afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "media/SoundManager.h"
#include "shell/kit/KitComponents.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"
#include "support/Services.h"

namespace state_test {

using engine::SaveFile;
using vask::data::SavedChatData;
using vask::util::DataManager;

inline constexpr std::string_view kAuto = DataManager::AutoSavedGameDataFilePath;
inline constexpr std::string_view kCollect = DataManager::CollectibleItemDataFilePath;

class StateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-state");
    ASSERT_FALSE(folder_.empty());
    vask::global::GameSetting::Instance().ROUTE_ALL_UNLOCK = false;
    // The banner and the sound hear the progress and the options, as in the game.
    vask::ui::InstallShellKit();
    vask::util::DataManager::InitDefualtES3Setting();
  }

  void TearDown() override {
    testsupport::ResetServices();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // Rows 1..count of the character table.
  static void AddCharacters(int count) {
    for (int i = 0; i < count; ++i) {
      ::Character row;
      row.num = i + 1;
      Table::Character().Add(std::move(row));
    }
  }

  // A process restart: everything in memory is gone, the files stay.
  static void Restart() {
    engine::SaveFile::CloseAll();
    vask::util::DataManager::ResetForTests();
    vask::util::NotificationUtility::ResetForTests();
    vask::util::DataManager::InitDefualtES3Setting();
  }

  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }
  std::string Path(const std::string& name) const { return (std::filesystem::path(folder_) / name).string(); }

  std::string folder_;
};

}  // namespace state_test
