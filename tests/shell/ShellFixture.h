/*
 * Brings the shared engine and game services to a known state for one test, then lets the test
 * build the game screen and move time by hand. SetUp resets the services before it fills the
 * resource root, tables, hooks and saves that the other helpers rely on. A test then calls
 * BuildGameRoot, or EnterGame to start the chat as well, and LoadAudio if it needs sound. Time
 * moves only through Step and Frames, so animations advance in fixed slices and results do not
 * depend on the speed of the machine.
 */
#pragma once
// The game screen built from its real template in a fresh scene with fresh saves and preferences, English
// interface texts, the audio configuration of the game, and the screen fade advanced by the frame clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "chat/ChatUIComponent.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/AudioSystem.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScreenFade.h"
#include "media/SoundManager.h"
#include "shell/GameUIComponent.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/ShellComponents.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "text/StringTable.h"
#include "support/SaveFolder.h"
#include "support/Services.h"

namespace shell_test {

using vask::util::DataManager;

inline void AddText(int id, const std::string& english) {
  ::Language row;
  row.num = id;
  row.eng = english;
  Table::Language().Add(std::move(row));
}

class ShellTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;

  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-shell");
    // A fatal failure here makes GoogleTest skip the test body, while TearDown still runs.
    ASSERT_FALSE(folder_.empty());
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    engine::ScreenFade::Get().LoadPresets(std::string(TL_BUILD_DIR) + "/Resources/Transition Data");
    // The fade takes unscaled time, so a changed time scale does not slow it down.
    engine::Runtime::AddHook(engine::FramePhase::Animate,
                             [] { engine::ScreenFade::Get().Update(engine::Time::UnscaledDeltaTime()); });
    DataManager::InitDefualtES3Setting();
    // A fixed source keeps the texts English whatever language the settings hold.
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
    AddText(2, "Achievements");
    AddText(3, "History");
    AddText(4, "Characters");
    AddText(5, "Timeline");
    AddText(78, "Chat");
    AddText(11, "Settings");
    AddText(68, "Store");
    DataManager::PlayingOptionStore().Init();
    DataManager::LoadGameDataFromAutoSavedGameData();
    vask::ui::RegisterShellComponents();
  }

  void TearDown() override {
    testsupport::ResetServices();
    std::error_code error;
    // The overload with an error code does not throw, so a folder that cannot be removed does not
    // fail the test.
    std::filesystem::remove_all(folder_, error);
  }

  // Loads the audio configuration of the game, as start-up does.
  void LoadAudio() {
    bool loaded = false;
    vask::media::SoundManager::Init([&loaded] { loaded = true; });
    // Each round lets the worker finish and then runs a frame, until the callback has set the
    // flag. The limit of 200 rounds turns a load that never completes into a failure instead of a
    // hang.
    for (int i = 0; i < 200 && !loaded; ++i) {
      engine::Resources::WaitForWorker();
      Frames(1);
    }
    ASSERT_TRUE(loaded);
  }

  // The game root under a main canvas with a popup root above it, as the main scene holds them.
  vask::ui::GameUIComponent* BuildGameRoot() {
    engine::GameObject* canvas = engine::GameObject::Create("MainCanvas");
    canvas->SetTag("MainCanvas");
    Fill(canvas);
    auto tmpl = engine::LoadTemplateCached("Prefabs/Shell/GameRoot");
    EXPECT_NE(tmpl, nullptr);
    // ASSERT macros need a function returning void, so this helper pairs EXPECT with an early null
    // return, and callers must check for null.
    if (!tmpl) return nullptr;
    engine::SceneLoadResult built = tmpl->Build(canvas);
    EXPECT_NE(built.root, nullptr) << built.error;
    if (!built.root) return nullptr;
    engine::GameObject* popups = engine::GameObject::Create("PopUpRoot", canvas);
    popups->SetTag("PopUpRoot");
    Fill(popups);
    game_ = built.root->GetComponent<vask::ui::GameUIComponent>();
    return game_;
  }

  // The game screen entered as the scene flow enters it.
  vask::ui::GameUIComponent* EnterGame() {
    vask::ui::GameUIComponent* game = BuildGameRoot();
    if (game) game->InitChatUI();
    Frames(1);
    return game;
  }

  // Anchors on opposite corners with a zero size delta make the object exactly as large as its
  // parent.
  static void Fill(engine::GameObject* object) {
    object->Transform().SetAnchors({0, 0}, {1, 1});
    object->Transform().SetSizeDelta({0, 0});
  }

  // Rounds up to whole frames: 0.05 s is 2.5 frames and runs 3. The small subtraction keeps
  // division noise from adding a frame, so a quotient of 5.0000000001 still gives 5.
  static void Step(double seconds) {
    engine::Runtime::StepFrames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)), kFrame);
  }
  static void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }

  std::string folder_;
  // As a member it exists before SetUp and is destroyed after TearDown.
  engine::SceneTestScope scene_;
  vask::ui::GameUIComponent* game_ = nullptr;
};

}  // namespace shell_test
