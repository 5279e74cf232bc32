// The title as it hosts the platform's windows: the login gate holds the title's tap until the store lets
// the player in, the promotion window opens from its button, and the back key closes the top popup first,
// then the promotion window, then the developer overlay (only with the debug switch).
#include "core/CoreFixture.h"
#include "devtools/DebugOverlay.h"
#include "platform/GameLinkWindow.h"
#include "platform/TapLogInComponent.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"

namespace {

class TitleHostTest : public core_test::CoreTest {
 protected:
  bool Entered() const { return app_->SceneManager().IsMoving() || app_->ChapterLoads() > 0; }
};

TEST_F(TitleHostTest, TheLoginGateHoldsTheTitleUntilTheStoreLetsThePlayerIn) {
  sdk::TapSdk::Behaviour fresh;
  fresh.hasStoredToken = false;
  sdk::TapSdk::SetBehaviour(fresh);
  vask::global::GameSetting::Instance().UseStoreLoginGate = true;
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  TapLogInComponent* gate = TapLogInComponent::Get();
  ASSERT_NE(gate, nullptr);
  ASSERT_TRUE(StepUntil([gate] { return gate->LoginButtonShown(); }));
  title_->Tap();
  PressKey(engine::KeyCode::Space);
  StepSeconds(0.2);
  EXPECT_FALSE(Entered());

  gate->taploginButton->OnProcessOnClick();
  ASSERT_TRUE(StepUntil([gate] { return !gate->WindowShown(); }));
  title_->Tap();
  EXPECT_TRUE(Entered());
}

TEST_F(TitleHostTest, WithoutTheSwitchTheTitleHasNoLoginWindow) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  EXPECT_EQ(engine::Scene::FindObjectOfType<TapLogInComponent>(true), nullptr);
  // The store SDK still starts, as at every start.
  EXPECT_TRUE(sdk::TapSdk::IsInitialized());
}

TEST_F(TitleHostTest, TheBackKeyClosesThePopupThenThePromotionWindowThenTheOverlay) {
  vask::global::GameSetting::Instance().Cheat_DebugLog_Mode = true;
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  engine::GameObject* more = canvas_->Find("TitleRoot/MoreGames");
  ASSERT_NE(more, nullptr);
  more->GetComponent<vask::UIExtension::Button>()->OnProcessOnClick();
  GameLinkWindow* window = GameLinkWindow::Find();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(window->IsShown());
  // The title waits beneath it.
  title_->Tap();
  EXPECT_FALSE(Entered());
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup =
      popups->CreateMessage(vask::UIExtension::PopupMessageUtility::MessageType::OneButton);
  popup->SetupElement("a question", "OK", [popup] { popup->Dispose(); }, nullptr);
  Frame();

  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(popup->Owner()->ActiveInHierarchy());
  EXPECT_TRUE(window->IsShown());
  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(window->IsShown());
  EXPECT_FALSE(devtools::DebugOverlay::Get().Shown());
  PressKey(engine::KeyCode::Escape);
  EXPECT_TRUE(devtools::DebugOverlay::Get().Shown());
  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(devtools::DebugOverlay::Get().Shown());
}

TEST_F(TitleHostTest, WithTheDebugSwitchOffTheBackKeyNeverOpensTheOverlay) {
  LoadMain();
  ASSERT_TRUE(BootToTitle());
  PressKey(engine::KeyCode::Escape);
  PressKey(engine::KeyCode::Escape);
  EXPECT_FALSE(devtools::DebugOverlay::Get().Shown());
}

}  // namespace
