/*
 * Sets the stage for chat tests that run against a live scene. SetUp resets the services, points
 * saves at a new folder, fills the character table and loads the state before the screen is built.
 * A test then puts rows into the shared tables, starts play at an id and moves time on by whole
 * simulated frames. Results are read back from the player's saved transcript and from the ids it
 * hands over.
 */
#pragma once
// A chat screen in a fresh scene with fresh saves: a list view on a scroll area with the chat player on the
// same object, characters 0..5, English texts, and rows built in each test.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ChatRows.h"
#include "ChatScreen.h"
#include "chat/ChatComponents.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "media/SoundManager.h"
#include "shell/kit/NotificationUtility.h"
#include "state/DataManager.h"
#include "state/OpitonSettingWithPlaying.h"
#include "text/StringTable.h"
#include "support/SaveFolder.h"
#include "support/Services.h"

namespace chat_test {

using vask::ui::ChatUIComponent;
using NodeType = vask::chat::NodeType;
using Command = vask::chat::Command;
using Parameter = vask::chat::Parameter;
using vask::util::DataManager;

class ChatTest : public ::testing::Test {
 protected:
  static constexpr double kFrame = 0.02;
  static constexpr float kViewHeight = 1000;

  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-chat");
    ASSERT_FALSE(folder_.empty());
    DataManager::InitDefualtES3Setting();
    vask::ui::RegisterChatComponents();
    for (int i = 0; i < 6; ++i) {
      ::Character character;
      // The loop index is shifted by one, so the six rows carry num 1 to 6.
      character.num = i + 1;
      Table::Character().Add(std::move(character));
    }
    DataManager::PlayingOptionStore().Init();
    DataManager::LoadGameDataFromAutoSavedGameData();
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
    // The callback captures this, so it must not be called once the fixture is gone. Ids are kept
    // in call order.
    ChatUIComponent::SetResetChatDataPoc([this](int id) { handedOver_.push_back(id); });
    BuildScreen();
  }

  void TearDown() override {
    testsupport::ResetServices();
    // With an error code, a folder that cannot be removed does not throw out of TearDown.
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  void BuildScreen() {
    const ChatScreen screen = BuildChatScreen(kViewHeight);
    root_ = screen.root;
    scroll_ = screen.scroll;
    list_ = screen.list;
    chat_ = screen.chat;
  }

  // `count` more transcript entries of `height`, laid out at the end.
  void FillTranscript(int count, float height) {
    for (int i = 0; i < count; ++i) {
      vask::data::SavedChatData entry(DataManager::Id(), false);
      entry.height = height;
      chat_->AddSaveChatDataList(entry);
    }
    chat_->ResizeScrollRect(true);
  }

  // Adds the row and, when given, its English text.
  static void Add(ChatData row, const std::string& text = "") {
    // An empty text adds no language row. The text shares the row's num, which is read here
    // because the row is moved from below.
    if (!text.empty()) {
      ChatLanguage language;
      language.num = row.num;
      language.eng = text;
      Table::ChatLanguage().Add(std::move(language));
    }
    Table::ChatData().Add(std::move(row));
  }

  void Start(int id) {
    // BeginPlay takes no id, so the starting row has to be in the state first.
    DataManager::SetId(id);
    chat_->BeginPlay();
  }

  static void Step(double seconds) {
    // Rounds up to whole frames: 0.05 s is 2.5 frames and runs 3. The small subtraction keeps a
    // quotient such as 3.0000000000004 at 3 instead of 4.
    engine::Runtime::StepFrames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9)), kFrame);
  }
  static void Frames(int n) { engine::Runtime::StepFrames(n, kFrame); }

  std::vector<int> Ids() const {
    std::vector<int> ids;
    for (const auto& entry : chat_->SaveChatDataList()) ids.push_back(entry.id);
    return ids;
  }

  void Tap() { engine::EventSystem::Get().InjectTap({540, 500}); }

  std::string folder_;
  // As a member it is constructed before SetUp and destroyed after TearDown, so the scene spans
  // the use of the raw pointers below.
  engine::SceneTestScope scene_;
  engine::GameObject* root_ = nullptr;
  engine::ScrollRect* scroll_ = nullptr;
  engine::ListView* list_ = nullptr;
  ChatUIComponent* chat_ = nullptr;
  std::vector<int> handedOver_;
};

}  // namespace chat_test
