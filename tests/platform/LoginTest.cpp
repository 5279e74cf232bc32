// The store's login gate on its stand-in: the stored token, the login button, the anti-addiction answers,
// errors from the store, and the window's pictures.
#include "engine/base/Log.h"
#include "engine/ui/Text.h"
#include "platform/TapLogInComponent.h"
#include "platform/PlatformFixture.h"
#include "shell/kit/Button.h"

namespace {

using platform_test::PlatformTest;
using Behaviour = sdk::TapSdk::Behaviour;

class LoginTest : public PlatformTest {
 protected:
  // The SDK started as the app starts it, then the window on the title.
  TapLogInComponent* Open(const Behaviour& behaviour) {
    // The behaviour goes in before the start, so the SDK and the window's first check already meet
    // it.
    sdk::TapSdk::SetBehaviour(behaviour);
    sdk::TapSdk::Init("abcdefghijklmnopqr");
    TapLogInComponent* gate = TapLogInComponent::CreateWindow(canvas_);
    // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
    // returning a pointer cannot do.
    EXPECT_NE(gate, nullptr);
    Pump();
    return gate;
  }
  // Only the token is missing; the other answers keep their defaults, so a login begun from here
  // succeeds.
  static Behaviour NoStoredToken() {
    Behaviour b;
    b.hasStoredToken = false;
    return b;
  }
  // A null object counts as hidden, and so does a tip whose parent is switched off.
  static bool Shown(engine::GameObject* object) { return object && object->ActiveInHierarchy(); }
};

TEST_F(LoginTest, AStoredLoginThatMayPlayHidesTheWindowAndEntersTheGame) {
  TapLogInComponent* gate = Open(Behaviour{});
  EXPECT_FALSE(gate->WindowShown());
  EXPECT_FALSE(TapLogInComponent::IsBlocking());
  EXPECT_TRUE(sdk::TapSdk::InGame());
  EXPECT_EQ(TapLogInComponent::Get(), gate);
}

TEST_F(LoginTest, WithoutAStoredLoginTheLoginButtonShowsAndASecondTapWhileLoggingInDoesNothing) {
  TapLogInComponent* gate = Open(NoStoredToken());
  EXPECT_TRUE(TapLogInComponent::IsBlocking());
  EXPECT_TRUE(gate->LoginButtonShown());
  EXPECT_FALSE(gate->TapLoginIsInProcess);

  // The first tap sets the flag at once. The second must come before Pump, while the login is
  // still pending, or it would not meet the flag.
  gate->taploginButton->OnProcessOnClick();
  EXPECT_TRUE(gate->TapLoginIsInProcess);
  gate->taploginButton->OnProcessOnClick();
  EXPECT_EQ(sdk::TapSdk::LoginCalls(), 1);
  Pump();
  EXPECT_FALSE(gate->WindowShown());
  EXPECT_TRUE(sdk::TapSdk::InGame());
}

TEST_F(LoginTest, EachAntiAddictionAnswerLeavesTheWindowAsThePlayerNeedsIt) {
  struct Case {
    const char* name;
    int code;
    bool errors;
    bool window, cancelTip, exitTip;
  };
  // The last row reuses code 500, which lets the player in by itself, to show that an error
  // outweighs the code.
  const Case cases[] = {
      {"may play", 500, false, false, false, false},
      {"real-name verification cancelled", 9002, false, true, true, false},
      {"night restriction", 1030, false, true, false, true},
      {"a code the game does not know", 4242, false, true, false, false},
      {"the module errs", 500, true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs its own scene and an unstarted SDK, or the window and answers of the case
    // before would remain.
    StartAfresh();
    Behaviour b;
    b.antiAddictionCode = c.code;
    b.antiAddictionErrors = c.errors;
    TapLogInComponent* gate = Open(b);
    EXPECT_EQ(gate->WindowShown(), c.window);
    // Whenever the window stays, its login button stays too, so the player can try again.
    EXPECT_EQ(gate->LoginButtonShown(), c.window);
    EXPECT_EQ(Shown(gate->_tipsCancel), c.cancelTip);
    EXPECT_EQ(Shown(gate->_tipsExit), c.exitTip);
    EXPECT_FALSE(gate->TapLoginIsInProcess);
    EXPECT_EQ(sdk::TapSdk::InGame(), !c.window);
  }
}

TEST_F(LoginTest, TheNightRestrictionKeepsTheWindowUpAndTheLoginAgainHidesTheTips) {
  Behaviour night;
  night.antiAddictionCode = 1030;
  TapLogInComponent* gate = Open(night);
  ASSERT_TRUE(Shown(gate->_tipsExit));
  // 30 frames of 0.02 s are 0.6 s in which the tip must not go away by itself.
  Frames(30);
  EXPECT_TRUE(TapLogInComponent::IsBlocking());
  EXPECT_TRUE(Shown(gate->_tipsExit));

  // Verification cancelled, then the login again: the tip goes and the login goes through.
  Behaviour cancelled;
  cancelled.antiAddictionCode = 9002;
  sdk::TapSdk::SetBehaviour(cancelled);
  gate->TapLogInOnClick();
  // Checked before Pump: the tap itself hides the tip, not the answer to the new login.
  EXPECT_FALSE(Shown(gate->_tipsExit));
  Pump();
  ASSERT_TRUE(Shown(gate->_tipsCancel));
  sdk::TapSdk::SetBehaviour(Behaviour{});
  gate->tapReloginButton->OnProcessOnClick();
  EXPECT_FALSE(Shown(gate->_tipsCancel));
  Pump();
  EXPECT_FALSE(gate->WindowShown());
}

TEST_F(LoginTest, StoreErrorsAndALoginWithoutATokenOfferTheLoginButtonAgain) {
  struct Case {
    const char* name;
    void (*set)(Behaviour&);
    const char* logged;
  };
  // Each row changes one field of the token-less behaviour. Backing out is no error, so its
  // message has no code.
  const Case cases[] = {
      {"the store raises an error", [](Behaviour& b) { b.loginFails = true; }, "TapLogIn: not logged in (10001) login failed"},
      {"the player backs out without a token", [](Behaviour& b) { b.loginCancelled = true; }, "TapLogIn: not logged in"},
      {"the profile cannot be read", [](Behaviour& b) { b.profileFails = true; }, "TapLogIn: not logged in (10002) no profile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StartAfresh();
    TapLogInComponent* gate = Open(NoStoredToken());
    Behaviour b = NoStoredToken();
    c.set(b);
    // The failure is set only after the window is open, so it meets the tap and not the opening.
    sdk::TapSdk::SetBehaviour(b);
    engine::LogCapture log;
    gate->TapLogInOnClick();
    Pump();
    EXPECT_TRUE(log.Contains(c.logged));
    EXPECT_FALSE(gate->TapLoginIsInProcess);
    EXPECT_TRUE(gate->LoginButtonShown());
    // The button works again.
    sdk::TapSdk::SetBehaviour(Behaviour{});
    gate->TapLogInOnClick();
    Pump();
    EXPECT_FALSE(gate->WindowShown());
    // Neither the token nor the player's id is written to the log.
    for (const std::string& line : log.Texts()) EXPECT_EQ(line.find("desktop-player"), std::string::npos) << line;
  }
}

TEST_F(LoginTest, AnAnswerForAWindowThatIsGoneIsDropped) {
  // Open is not used because it pumps after creating the window. Here the start settles first, and
  // the login is still pending when the window is destroyed.
  sdk::TapSdk::SetBehaviour(NoStoredToken());
  sdk::TapSdk::Init("abcdefghijklmnopqr");
  Pump();
  TapLogInComponent* gate = TapLogInComponent::CreateWindow(canvas_);
  ASSERT_NE(gate, nullptr);
  Frames(1);
  gate->TapLogInOnClick();
  engine::Destroy(gate->Owner());
  Frames(1);
  Pump();
  EXPECT_EQ(engine::Scene::FindObjectOfType<TapLogInComponent>(true), nullptr);
  EXPECT_FALSE(TapLogInComponent::IsBlocking());
}

TEST_F(LoginTest, TheWindowAndItsTipsArePictured) {
  TapLogInComponent* gate = Open(NoStoredToken());
  ASSERT_TRUE(gate->LoginButtonShown());
  Picture("login-window.png");
  struct Shot {
    int code;
    const char* file;
  };
  // The tips appear only after an anti-addiction answer, so each picture starts from a new scene,
  // and gate must be taken again from Open.
  for (const Shot& shot : {Shot{9002, "login-tip-cancelled.png"}, Shot{1030, "login-tip-exit.png"}}) {
    StartAfresh();
    Behaviour b;
    b.antiAddictionCode = shot.code;
    gate = Open(b);
    ASSERT_TRUE(gate->WindowShown());
    Picture(shot.file);
  }
}

}  // namespace
