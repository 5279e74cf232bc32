// Where the start-up meets the game screen: the back key each frame, the broken-save popup before the move
// to the game view, and the notice window.
#include "CoreFixture.h"
#include "chat/cells/SelectCell.h"
#include "engine/ui/Input.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "config/ShownTexts.h"
#include "text/StringTable.h"

namespace core_test {
namespace {

using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;

void Press(vask::UIExtension::Button* button) {
  engine::PointerEventData click;
  click.eligibleForClick = true;
  button->OnPointerClick(click);
}

TEST_F(CoreTest, TheReleasedBackKeyGoesToTheGameScreenEachFrame) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  StepSeconds(1.0);
  ASSERT_TRUE(chat_->IsRunningOn());
  // Pressed only: nothing yet.
  engine::Input::BeginFrame();
  engine::Input::KeyDown(engine::KeyCode::Escape);
  Frame();
  EXPECT_TRUE(chat_->IsRunningOn());
  // Released: on the chat tab the back key pauses the chat, and a second release resumes it.
  for (bool running : {false, true}) {
    engine::Input::BeginFrame();
    engine::Input::KeyUp(engine::KeyCode::Escape);
    Frame();
    engine::Input::BeginFrame();
    Frame();
    EXPECT_EQ(chat_->IsRunningOn(), running);
    engine::Input::KeyDown(engine::KeyCode::Escape);
  }
}

TEST_F(CoreTest, SpaceTapsTheReadyTitleAndThenTheChatInFrontOfIt) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  PressKey(engine::KeyCode::Space);
  EXPECT_TRUE(app_->SceneManager().IsMoving());
  ASSERT_TRUE(StepUntil([this] { return app_->ChapterLoads() == 1 && !app_->SceneManager().IsMoving(); }));
  StepSeconds(1.0);
  chat_->Play_Pause_Toggle(false);
  StepSeconds(1.0);
  ASSERT_FALSE(chat_->IsRunningOn());
  // The title stays active beneath the game screen; the key is the chat's, and a tap resumes it.
  ASSERT_TRUE(title_->Owner()->ActiveInHierarchy());
  PressKey(engine::KeyCode::Space);
  EXPECT_TRUE(chat_->IsRunningOn());
}

// Keys 1 to 4 press the reply buttons, so they do nothing while the buttons are off (as while a cost popup
// is open) instead of picking a second time.
TEST_F(CoreTest, ReplyKeysPressTheButtonsOfTheShownChoice) {
  using vask::UIExtension::ChatUIComponentExtension::SelectCell;
  const auto shownChoice = []() -> SelectCell* {
    for (SelectCell* cell : engine::Scene::FindObjectsOfType<SelectCell>())
      if (cell->m_ChatData && cell->m_ChatData->num == DataManager::Id() && cell->selectId < 0) return cell;
    return nullptr;
  };
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  ASSERT_TRUE(EnterGame());
  engine::PointerEventData tap;
  ASSERT_TRUE(StepUntil([&] {
    if (!shownChoice()) chat_->OnPointerClick(tap);
    return shownChoice() != nullptr;
  }, 120.0));
  StepSeconds(1.0);
  SelectCell* cell = shownChoice();
  ASSERT_NE(cell, nullptr);
  const int choiceId = DataManager::Id();
  cell->SetButtonsInteractable(false);
  PressKey(engine::KeyCode::Alpha1);
  StepSeconds(0.5);
  EXPECT_EQ(cell->selectId, -1);
  EXPECT_EQ(DataManager::Id(), choiceId);
  cell->SetButtonsInteractable(true);
  PressKey(engine::KeyCode::Alpha1);
  EXPECT_EQ(cell->selectId, 0);
}

TEST_F(CoreTest, BrokenSaveDataIsAnnouncedBeforeTheMoveToTheGame) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  DataManager::SetSaveDataBrokenAlarm(true);
  title_->Tap();
  StepSeconds(0.3);
  EXPECT_FALSE(app_->SceneManager().IsMoving());
  PopupMessageUtility* popups = PopupMessageUtility::Get();
  ASSERT_NE(popups, nullptr);
  PopupMessage* popup = popups->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  // In the player's language, from the interface texts.
  EXPECT_EQ(popup->mainText->GetText(), Manager::StringTable().Lang(vask::global::TextId(vask::global::Shown::BrokenSave)).content);
  EXPECT_FALSE(popup->mainText->GetText().empty());
  ASSERT_FALSE(popup->buttons.empty());
  // A second tap while the popup is up does nothing more.
  title_->Tap();
  EXPECT_EQ(popups->CurrentPopup(), popup);

  Press(popup->buttons[0]);
  EXPECT_FALSE(DataManager::SaveDataBrokenAlarm());
  EXPECT_TRUE(app_->SceneManager().IsMoving());
  ASSERT_TRUE(StepUntil([this] { return app_->ChapterLoads() == 1 && !app_->SceneManager().IsMoving(); }));
  EXPECT_TRUE(game_->Owner()->ActiveInHierarchy());
}

TEST_F(CoreTest, TheNoticeWindowShowsInterfaceText72AndALabelledButtonThatClosesIt) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  app_->SceneManager().DoShowGameLinkWindow();
  PopupMessage* popup = PopupMessageUtility::Get()->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->mainText->GetText(), Manager::StringTable().Lang(72).content);
  ASSERT_FALSE(popup->buttons.empty());
  // The caller gives no label: the button says what the notice template names (interface text 22, "OK").
  ASSERT_NE(popup->buttons[0]->text, nullptr);
  EXPECT_EQ(popup->buttons[0]->text->GetText(), Manager::StringTable().Lang(22).content);
  EXPECT_FALSE(popup->buttons[0]->text->GetText().empty());
  Press(popup->buttons[0]);
  Frame();
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  EXPECT_FALSE(PopupMessageUtility::Get()->Close());
}

}  // namespace
}  // namespace core_test
