#pragma once
// A fresh scene under a 1080 × 1920 canvas with the game's resources, fonts and popups, English interface
// texts from the sample's text table, fresh saves and preferences, the store stand-in reset, and links
// recorded instead of opened. Screens can be pictured into build/test-output/platform/.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/BinaryReader.h"
#include "data/Table.h"
#include "data/TableParser.h"
#include "data/rows/LanguageKOR.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/UIRenderer.h"
#include "platform/BiTrackingManager.h"
#include "platform/LinkOpener.h"
#include "platform/PlatformComponents.h"
#include "sdk/PublisherBridge.h"
#include "sdk/TapSdk.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/KitComponents.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "support/SaveFolder.h"
#include "support/Services.h"
#include "text/StringTable.h"

namespace platform_test {

using vask::util::DataManager;

class PlatformTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-platform");
    ASSERT_FALSE(folder_.empty());
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    DataManager::InitDefualtES3Setting();
    DataManager::PlayingOptionStore().Init();
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
    vask::plugin::RegisterPlatformComponents();
    vask::plugin::LinkOpener::SetOpener([this](const std::string& url) { opened_.push_back(url); });
    BuildCanvas();
  }

  // The main canvas with its popup root, as the main scene holds them.
  void BuildCanvas() {
    canvas_ = engine::GameObject::Create("MainCanvas");
    canvas_->SetTag("MainCanvas");
    Fill(canvas_);
    popups_ = engine::GameObject::Create("PopUpRoot", canvas_);
    popups_->SetTag("PopUpRoot");
    Fill(popups_);
    popups_->AddComponent<vask::UIExtension::PopupMessageUtility>();
  }

  // A new scene and a store stand-in that has not started, within one test.
  void StartAfresh() {
    engine::Scene::ResetForTests();
    sdk::TapSdk::ResetForTests();
    engine::ClearMainThreadQueue();
    BuildCanvas();
  }

  void TearDown() override {
    testsupport::ResetServices();
    if (window_.IsOpen()) window_.Close();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // The sample story's interface texts, from its compiled table (English is the test's language).
  static void LoadInterfaceTexts() {
    std::ifstream in(std::string(TL_BUILD_DIR) + "/data/LanguageKOR.bytes", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    BinaryReader reader(bytes);
    ParseRows<LanguageKOR>(reader);
    ASSERT_GT(Table::Language().Count(), 0u);
  }

  static void AddSetting(int num, const std::string& key, int value, const std::string& text = {}) {
    ::SettingValue row;
    row.num = num;
    row.key = key;
    row.intValue = value;
    row.stringValue = text;
    Table::SettingValue().Add(std::move(row));
  }

  static void Fill(engine::GameObject* object) {
    object->Transform().SetAnchors({0, 0}, {1, 1});
    object->Transform().SetSizeDelta({0, 0});
  }
  static void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }
  // Lets every answer of the store stand-in reach the main thread and run.
  static void Pump(int rounds = 6) {
    for (int i = 0; i < rounds; ++i) {
      sdk::TapSdk::WaitForPending();
      Frames(1);
    }
  }

  // Draws the scene and writes it as build/test-output/platform/<name>.
  std::string Picture(const std::string& name) {
    if (!window_.IsOpen()) {
      engine::WindowOptions options;
      options.headless = true;
      options.width = 540;
      options.height = 960;
      EXPECT_TRUE(window_.Open(options));
    }
    const std::filesystem::path folder = std::filesystem::path(TL_BUILD_DIR) / "test-output" / "platform";
    std::filesystem::create_directories(folder);
    renderer_.Invalidate();
    renderer_.DrawFrame(window_);
    const std::string path = (folder / name).string();
    EXPECT_TRUE(window_.SavePng(path));
    return path;
  }

  std::string folder_;
  engine::SceneTestScope scene_;
  engine::GameObject* canvas_ = nullptr;
  engine::GameObject* popups_ = nullptr;
  std::vector<std::string> opened_;
  engine::Window window_;
  engine::UIRenderer renderer_;
};

}  // namespace platform_test
