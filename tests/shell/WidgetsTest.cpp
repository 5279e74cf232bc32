// The game's button looks and the alpha pulse companion.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"
#include "shell/kit/Button.h"
#include "shell/kit/ButtonAlphaFadeEffect.h"

namespace {

using vask::UIExtension::Button;

// Compares each channel with a small tolerance, so float rounding in a tween does not fail a test.
void ExpectColorNear(const engine::Color& actual, const engine::Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-4);
  EXPECT_NEAR(actual.g, expected.g, 1e-4);
  EXPECT_NEAR(actual.b, expected.b, 1e-4);
  EXPECT_NEAR(actual.a, expected.a, 1e-4);
}
using vask::UIExtension::TransitionType;

// Gives each look its own scale and colour (1.0 normal, 0.9 pressed, 0.8 disabled), so a wrong
// look shows up in either value.
class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    object_ = engine::GameObject::Create("Button");
    image_ = object_->AddComponent<engine::Image>();
    button_ = object_->AddComponent<Button>();
    button_->SetTargetGraphic(image_);
    // The transition types are bit flags. Sound is left out here, and the test that needs it
    // replaces the whole mask.
    button_->transitionType = static_cast<int>(TransitionType::Scale) | static_cast<int>(TransitionType::ColorFade);
    button_->transitionDuration = 0.1f;
    button_->scaleFactorOnPressed = 0.9f;
    button_->scaleFactorOnDisabled = 0.8f;
    button_->colorOnNormal = {1, 1, 1, 1};
    button_->colorOnPressed = {0.5f, 0.5f, 0.5f, 1};
    button_->colorOnDisabled = {0.2f, 0.2f, 0.2f, 0.5f};
    button_->AddOnClick([this] { ++clicks_; });
    // One frame passes with all settings in place before a test sends input.
    engine::Runtime::StepFrames(1, 0.02);
  }
  // Ten frames are 0.2 s, twice the transition time of 0.1 s, so a running tween has ended.
  void Settle() { engine::Runtime::StepFrames(10, 0.02); }

  engine::SceneTestScope scene_;
  engine::GameObject* object_ = nullptr;
  engine::Image* image_ = nullptr;
  Button* button_ = nullptr;
  int clicks_ = 0;
};

TEST_F(ButtonTest, PressedAndReleasedTweenScaleAndColourOverTheTransitionTime) {
  engine::PointerEventData event;
  button_->OnPointerDown(event);
  // 0.04 s of the 0.1 s have passed, so the scale must lie strictly between 1.0 and 0.9.
  engine::Runtime::StepFrames(2, 0.02);
  EXPECT_GT(object_->Transform().LocalScale().x, 0.9f);  // still on its way
  EXPECT_LT(object_->Transform().LocalScale().x, 1.0f);
  Settle();
  EXPECT_FLOAT_EQ(object_->Transform().LocalScale().x, 0.9f);
  ExpectColorNear(image_->Color(), button_->colorOnPressed);
  button_->OnPointerUp(event);
  Settle();
  EXPECT_FLOAT_EQ(object_->Transform().LocalScale().x, 1.0f);
  ExpectColorNear(image_->Color(), button_->colorOnNormal);
}

TEST_F(ButtonTest, WritingInteractableAppliesTheDisabledLookAndClicksStop) {
  button_->SetInteractable(false);
  Settle();
  EXPECT_FLOAT_EQ(object_->Transform().LocalScale().x, 0.8f);
  ExpectColorNear(image_->Color(), button_->colorOnDisabled);
  // This calls the click handling directly, without a pointer, so the button itself must refuse it
  // while disabled.
  button_->OnProcessOnClick();
  engine::PointerEventData event;
  button_->OnPointerDown(event);
  Settle();
  EXPECT_FLOAT_EQ(object_->Transform().LocalScale().x, 0.8f);  // no pressed look while disabled
  EXPECT_EQ(clicks_, 0);
  button_->SetInteractable(true);
  Settle();
  EXPECT_FLOAT_EQ(object_->Transform().LocalScale().x, 1.0f);
  ExpectColorNear(image_->Color(), button_->colorOnNormal);
  button_->OnProcessOnClick();
  // The count is 1 and not 2: the click refused earlier was dropped, not kept for later.
  EXPECT_EQ(clicks_, 1);
}

TEST_F(ButtonTest, WithTheSoundTransitionAReleaseAfterAPressClicksAndADisabledOneDoesNot) {
  // Without an audio configuration the click's id is reported as missing: that report is the click.
  button_->transitionType = static_cast<int>(TransitionType::Sound);
  engine::PointerEventData event;
  {
    engine::LogCapture log;
    button_->OnPointerDown(event);
    button_->OnPointerUp(event);
    EXPECT_EQ(log.Count("efm_menu_click"), 1u);
  }
  {
    // A fresh capture starts from zero, so the click reported above is not counted again.
    engine::LogCapture log;
    button_->OnPointerUp(event);  // a release without a press on it
    button_->SetInteractable(false);
    button_->OnPointerDown(event);
    button_->OnPointerUp(event);
    EXPECT_EQ(log.Count("efm_menu_click"), 0u);
  }
}

TEST_F(ButtonTest, TheAlphaPulseLoopsWhileEnabledAndRestoresTheColourWhenDisabled) {
  image_->SetColor({0.2f, 0.4f, 0.6f, 1.0f});
  engine::GameObject* holder = engine::GameObject::Create("Pulse");
  // The holder stays inactive while the effect is wired up. On an active object the effect would
  // start with m_Button still null, which is the case of the last test here.
  holder->SetActive(false);
  auto* pulse = holder->AddComponent<vask::UIExtension::ButtonAlphaFadeEffect>();
  pulse->m_Button = button_;
  pulse->m_DelayTime = 0.5f;
  holder->SetActive(true);
  EXPECT_TRUE(pulse->Pulsing());
  // 24 frames are 0.48 s, just under the delay of 0.5 s; the single frame after the check
  // completes it.
  engine::Runtime::StepFrames(24, 0.02);  // the delay: nothing moves yet
  EXPECT_NEAR(image_->Color().a, 1.0f, 0.02f);
  engine::Runtime::StepFrames(1, 0.02);
  engine::Runtime::StepFrames(15, 0.02);  // 0.3 s: half alpha
  EXPECT_NEAR(image_->Color().a, 0.5f, 0.02f);
  engine::Runtime::StepFrames(15, 0.02);  // and back
  EXPECT_NEAR(image_->Color().a, 1.0f, 0.02f);
  pulse->SetEnabled(false);
  EXPECT_FALSE(pulse->Pulsing());
  // The start colour is not white, so a reset to white instead of the remembered colour would
  // fail. This check is also tighter than the 0.02 allowed during the pulse.
  ExpectColorNear(image_->Color(), (engine::Color{0.2f, 0.4f, 0.6f, 1.0f}));
}

TEST(ButtonAlphaFadeEffectTest, WithoutItsButtonItLogsAndDoesNothing) {
  engine::SceneTestScope scene;
  // The capture must exist before the component is added, because the message is logged within
  // AddComponent on an active object.
  engine::LogCapture log;
  auto* pulse = engine::GameObject::Create("Pulse")->AddComponent<vask::UIExtension::ButtonAlphaFadeEffect>();
  EXPECT_TRUE(log.Contains("m_Button is null"));
  EXPECT_FALSE(pulse->Pulsing());
}

}  // namespace
