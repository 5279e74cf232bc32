#pragma once
// The game's main scene, booted headless from the built resources and tables, with fresh saves and
// preferences in a temporary folder and a game root made in code (a game screen holding a chat player).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <functional>
#include <string>

#include "CoreHarness.h"
#include "chat/ChatUIComponent.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "core/AppMain.h"
#include "core/Core.h"
#include "core/title/LoadingText.h"
#include "core/title/LoadingUIComponent.h"
#include "core/title/SandGlass.h"
#include "core/title/TitleImage.h"
#include "core/title/TitleMusic.h"
#include "data/FileRead.h"
#include "data/Table.h"
#include "data/TableLoad.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Input.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/store/DataFolder.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/AudioSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/ListView.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "platform/BiTrackingManager.h"
#include "platform/PluginManager.h"
#include "sdk/TapSdk.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"
#include "text/StringTable.h"

namespace core_test {

using vask::util::DataManager;

inline std::string BuildDir() { return TL_BUILD_DIR; }

using core_harness::ResetGlobals;

class CoreTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  void SetUp() override {
    testsupport::ResetServices();
    engine::SpriteLibrary::ResetForTests();
    folder_ = testsupport::UseFreshSaveFolder("tl-core");
    ASSERT_FALSE(folder_.empty());
    engine::Resources::SetRoot(BuildDir() + "/Resources");
    TableLoad::SetDataFolder(BuildDir() + "/data");
    engine::ScreenFade::Get().LoadPresets(BuildDir() + "/Resources/Transition Data");
    core::RegisterComponents();
  }

  void TearDown() override {
    testsupport::ResetServices();
    engine::SpriteLibrary::ResetForTests();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // Loads the main scene and adds the game root; the boot runs as frames are stepped.
  void LoadMain() {
    engine::Runtime::AddHook(engine::FramePhase::Animate,
                             [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
    engine::SceneLoadResult main = engine::LoadScene("Scenes/Main");
    ASSERT_NE(main.root, nullptr) << main.error;
    canvas_ = main.root;
    // The game screen's own template when the build has it (the entry builds it under the canvas);
    // otherwise a game screen holding a bare chat player.
    game_ = canvas_->GetComponentInChildren<vask::ui::GameUIComponent>(true);
    if (!game_) game_ = core_harness::AddBareGameRoot(canvas_);
    chat_ = canvas_->GetComponentInChildren<vask::ui::ChatUIComponent>(true);
    ASSERT_NE(chat_, nullptr);
    app_ = AppMain::Ins();
    ASSERT_NE(app_, nullptr);
    title_ = vask::ui::LoadingUIComponent::Get();
    ASSERT_NE(title_, nullptr);
  }

  // One frame, after the workers (file reads, the store SDK) have handed over what they started, so the
  // game sees the answers in the frame they would reach it on a quick device.
  static void Frame() {
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (FileRead::InFlight() > 0 && std::chrono::steady_clock::now() < limit) std::this_thread::yield();
    sdk::TapSdk::WaitForPending();
    engine::Resources::WaitForWorker();
    engine::Runtime::Step(kFrame);
  }
  // A key pressed in one frame and released in the next.
  static void PressKey(engine::KeyCode key) {
    engine::Input::BeginFrame();
    engine::Input::KeyDown(key);
    Frame();
    engine::Input::BeginFrame();
    engine::Input::KeyUp(key);
    Frame();
  }
  // Steps frames until `done` holds; false when `seconds` of game time pass first.
  static bool StepUntil(const std::function<bool()>& done, double seconds = 10.0) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  static void StepSeconds(double seconds) {
    for (double t = 0; t < seconds; t += kFrame) Frame();
  }

  // The title as the player sees it ready: the boot done, taps accepted, the ready lines on screen (a boot
  // that ends during the opening shows them when the opening ends).
  bool TitleReady() const {
    return app_->BootComplete() && title_->interactable && title_->continueText->Owner()->ActiveInHierarchy();
  }
  bool BootToTitle() { return StepUntil([this] { return TitleReady(); }); }
  // From the ready title into the game view with the fade-in finished.
  bool EnterGame() {
    const int loads = app_->ChapterLoads();
    title_->Tap();
    return StepUntil([this, loads] {
      return app_->ChapterLoads() > loads && game_->Owner()->ActiveInHierarchy() &&
             !app_->SceneManager().IsMoving();
    });
  }

  std::string folder_;
  engine::GameObject* canvas_ = nullptr;
  AppMain* app_ = nullptr;
  vask::ui::LoadingUIComponent* title_ = nullptr;
  vask::ui::GameUIComponent* game_ = nullptr;
  vask::ui::ChatUIComponent* chat_ = nullptr;
};

}  // namespace core_test
