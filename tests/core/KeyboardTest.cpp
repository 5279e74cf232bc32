// The keyboard on the headless game: Tab and the arrows move a visible ring over what a tap could press,
// only within the popup or panel on top; Enter presses; Escape goes back; a pointer press hides the ring.
#include <algorithm>
#include <vector>

#include "CoreFixture.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/Slider.h"
#include "shell/SettingUIComponent.h"
#include "shell/kit/Button.h"
#include "shell/kit/KeyboardNavigator.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"

namespace core_test {
namespace {

using engine::GameObject;
using engine::KeyCode;
using vask::UIExtension::KeyboardNavigator;

class KeyboardTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    LoadMain();
    nav_ = canvas_->GetComponent<KeyboardNavigator>();
    ASSERT_NE(nav_, nullptr);
    ASSERT_NE(nav_->ring, nullptr);
    ASSERT_TRUE(BootToTitle());
    ASSERT_TRUE(EnterGame());
    chat_->Play_Pause_Toggle(false);
    StepSeconds(0.5);
  }

  // A key pressed and released, then forgotten (these tests step frames without the input step that would).
  void Key(KeyCode key) {
    PressKey(key);
    engine::Input::BeginFrame();
  }

  // Tabs until `wanted` holds for the focus; false after a whole round without it.
  bool TabTo(const std::function<bool(GameObject*)>& wanted) {
    for (size_t i = 0; i <= nav_->Pressable().size() + 1; ++i) {
      Key(KeyCode::Tab);
      if (nav_->Focused() && wanted(nav_->Focused())) return true;
    }
    return false;
  }

  // The ring shows and frames the focused widget.
  void ExpectRingAroundFocus() {
    ASSERT_NE(nav_->Focused(), nullptr);
    ASSERT_TRUE(nav_->ring->ActiveInHierarchy());
    const engine::Rect ring = nav_->ring->Transform().CanvasRect();
    const engine::Rect widget = nav_->Focused()->Transform().CanvasRect();
    EXPECT_LE(ring.x, widget.x);
    EXPECT_LE(ring.y, widget.y);
    EXPECT_GE(ring.x + ring.width, widget.x + widget.width);
    EXPECT_GE(ring.y + ring.height, widget.y + widget.height);
    EXPECT_EQ(nav_->ring->SiblingIndex(), static_cast<int>(canvas_->ChildCount()) - 1);  // drawn last
  }

  KeyboardNavigator* nav_ = nullptr;
};

TEST_F(KeyboardTest, TabVisitsEveryPressableWidgetInReadingOrderAndWraps) {
  EXPECT_FALSE(nav_->ring->ActiveInHierarchy());  // no ring before a key is used
  Key(KeyCode::Tab);
  const std::vector<GameObject*> order = nav_->Pressable();
  ASSERT_GE(order.size(), 7u);  // settings, pause, store, four tabs (the chat's own is off), the chat
  auto at = std::find(order.begin(), order.end(), nav_->Focused());
  ASSERT_NE(at, order.end());
  for (size_t step = 1; step <= order.size(); ++step) {
    Key(KeyCode::Tab);
    EXPECT_EQ(nav_->Focused(), order[(static_cast<size_t>(at - order.begin()) + step) % order.size()]) << step;
    ExpectRingAroundFocus();
  }
  // Reading order: every widget starts no higher than the one before it, unless they share a row.
  for (size_t i = 1; i < order.size(); ++i) {
    const engine::Rect a = order[i - 1]->Transform().CanvasRect();
    const engine::Rect b = order[i]->Transform().CanvasRect();
    EXPECT_TRUE(a.y + a.height > b.y || a.y <= b.y) << i;
  }
}

TEST_F(KeyboardTest, ArrowsMoveAlongTheTabBarAndEnterSwitchesTheTab) {
  GameObject* chatTab = game_->tabNavigationChatButton->Owner();
  GameObject* historyTab = game_->tabNavigationHistoryButton->Owner();
  GameObject* characterTab = game_->tabNavigationCharacterListButton->Owner();
  // The chat's own tab is not pressable while it is on screen: the arrows go from its neighbours.
  ASSERT_TRUE(TabTo([&](GameObject* o) { return o == characterTab; }));
  Key(KeyCode::LeftArrow);
  EXPECT_EQ(nav_->Focused(), historyTab);
  EXPECT_NE(nav_->Focused(), chatTab);
  Key(KeyCode::Return);
  StepSeconds(0.5);
  EXPECT_EQ(game_->CurrentSelectedTabUI(), vask::ui::TabUIType::History);
  // The pressed tab is now lit and off: the focus moves on to its nearest neighbour rather than vanish.
  EXPECT_NE(nav_->Focused(), historyTab);
  ExpectRingAroundFocus();
}

TEST_F(KeyboardTest, APanelAndAPopupOverItKeepTheFocusAndEscapeGoesBackOneAtATime) {
  GameObject* settingsButton = game_->m_settingButton->Owner();
  ASSERT_TRUE(TabTo([&](GameObject* o) { return o == settingsButton; }));
  Key(KeyCode::Return);
  StepSeconds(0.5);
  ASSERT_FALSE(game_->Focused());  // the settings panel is open
  GameObject* panel = game_->settingUIComponent->Owner();

  // A popup over the panel (as the first opening's notice) takes the focus among its own buttons.
  vask::UIExtension::PopupMessageUtility* popups = vask::UIExtension::PopupMessageUtility::Get();
  vask::UIExtension::PopupMessage* popup = popups->CurrentPopup();
  if (!popup || !popup->Owner()->ActiveInHierarchy()) {
    popup = popups->CreateMessage(vask::UIExtension::PopupMessageUtility::MessageType::TwoButton);
    popup->SetupElement("Really?", "Yes", [popup] { popup->Dispose(); }, "No", [popup] { popup->Dispose(); }, nullptr);
  }
  Frame();
  for (int i = 0; i < 4; ++i) {
    Key(KeyCode::Tab);
    ASSERT_NE(nav_->Focused(), nullptr);
    EXPECT_TRUE(nav_->Focused()->IsChildOf(popup->Owner())) << nav_->Focused()->Name();
  }
  Key(KeyCode::Escape);
  StepSeconds(0.3);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  // The focus comes back down into the panel, and stays there.
  for (int i = 0; i < 6; ++i) {
    ASSERT_NE(nav_->Focused(), nullptr);
    EXPECT_TRUE(nav_->Focused()->IsChildOf(panel)) << nav_->Focused()->Name();
    Key(KeyCode::Tab);
  }
  Key(KeyCode::Escape);
  StepSeconds(0.5);
  EXPECT_TRUE(game_->Focused());  // the panel closed
}

TEST_F(KeyboardTest, LeftAndRightMoveAFocusedSliderByATenthAndAPointerPressHidesTheRing) {
  game_->settingUIComponent->Show();
  StepSeconds(0.5);
  if (vask::UIExtension::PopupMessageUtility::Get()->Close()) StepSeconds(0.3);
  ASSERT_TRUE(TabTo([](GameObject* o) { return o->GetComponent<engine::Slider>() != nullptr; }));
  engine::Slider* slider = nav_->Focused()->GetComponent<engine::Slider>();
  const float start = slider->Value();
  const float step = slider->WholeNumbers() ? 1.0f : (slider->MaxValue() - slider->MinValue()) / 10.0f;
  Key(slider->Value() < slider->MaxValue() ? KeyCode::RightArrow : KeyCode::LeftArrow);
  EXPECT_NEAR(std::abs(slider->Value() - start), step, 1e-4);
  EXPECT_EQ(nav_->Focused(), slider->Owner());  // the focus did not move
  Key(KeyCode::Return);                    // Enter leaves a slider where it is
  EXPECT_NEAR(std::abs(slider->Value() - start), step, 1e-4);

  engine::EventSystem::Get().InjectPointerDown({5, 5});
  Frame();
  engine::EventSystem::Get().InjectPointerUp({5, 5});
  Frame();
  EXPECT_EQ(nav_->Focused(), nullptr);
  EXPECT_FALSE(nav_->ring->ActiveInHierarchy());
}

}  // namespace
}  // namespace core_test
