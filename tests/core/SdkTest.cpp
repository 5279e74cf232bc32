// The store login stand-in answers later, on the main thread, and fails the ways the vendor's SDK does.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include "engine/base/MainThread.h"
#include "sdk/TapSdk.h"

namespace {

// Each test starts and ends with the SDK's static state reset and the main-thread queue emptied.
// The callbacks capture a test's locals by reference, so one left in the queue must not run after
// that test has returned.
class TapSdkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::TapSdk::ResetForTests();
    engine::ClearMainThreadQueue();
  }
  void TearDown() override {
    sdk::TapSdk::ResetForTests();
    engine::ClearMainThreadQueue();
  }
  // Lets every answer arrive and runs the main-thread queue, as the next frame does.
  static void Deliver() {
    // The wait comes first: an answer still pending when the queue runs would stay undelivered,
    // and the test would see no result.
    sdk::TapSdk::WaitForPending();
    engine::RunMainThreadQueue();
  }
};

TEST_F(TapSdkTest, AnswersArriveOnTheMainThreadOnlyWhenItsQueueRuns) {
  const std::thread::id mainThread = std::this_thread::get_id();
  std::optional<bool> result;
  std::thread::id answeredOn;
  sdk::TapSdk::Init("abcdefghijklmnopqr", [&](bool ok, const std::string&) {
    result = ok;
    answeredOn = std::this_thread::get_id();
  });
  sdk::TapSdk::WaitForPending();
  // The answer is ready by now but only queued, so neither the callback nor the initialised state
  // has changed yet.
  EXPECT_FALSE(result.has_value());
  EXPECT_FALSE(sdk::TapSdk::IsInitialized());
  engine::RunMainThreadQueue();
  ASSERT_TRUE(result.has_value());
  EXPECT_TRUE(*result);
  EXPECT_EQ(answeredOn, mainThread);
  EXPECT_TRUE(sdk::TapSdk::IsInitialized());
}

TEST_F(TapSdkTest, AClientIdThatIsNotEighteenLettersOrDigitsIsRefused) {
  // Empty, 5 letters, 19 letters, and 18 characters of which one is a slash: the last has the
  // right length and fails on its content alone.
  for (const char* id : {"", "short", "abcdefghijklmnopqrs", "abcdefghijklmnop/r"}) {
    SCOPED_TRACE(id);
    sdk::TapSdk::ResetForTests();
    std::optional<bool> result;
    sdk::TapSdk::Init(id, [&](bool ok, const std::string&) { result = ok; });
    Deliver();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(*result);
    EXPECT_FALSE(sdk::TapSdk::IsInitialized());
  }
}

TEST_F(TapSdkTest, LoginProfileAndAntiAddictionFollowTheStoreBehaviour) {
  sdk::TapSdk::Init("abcdefghijklmnopqr");
  Deliver();
  struct Case {
    const char* what;
    sdk::TapSdk::Behaviour behaviour;
    bool token, error;
  };
  sdk::TapSdk::Behaviour fails;
  fails.loginFails = true;
  sdk::TapSdk::Behaviour cancelled;
  cancelled.loginCancelled = true;
  // A cancelled login carries neither token nor error, so only `called` tells it apart from an
  // answer that never came.
  for (const Case& c : {Case{"ok", {}, true, false}, Case{"error", fails, false, true},
                        Case{"cancelled", cancelled, false, false}}) {
    SCOPED_TRACE(c.what);
    sdk::TapSdk::SetBehaviour(c.behaviour);
    bool called = false;
    std::optional<std::string> token;
    std::optional<sdk::TapError> error;
    sdk::TapSdk::Login([&](std::optional<std::string> t, std::optional<sdk::TapError> e) {
      called = true;
      token = t;
      error = e;
    });
    Deliver();
    ASSERT_TRUE(called);
    EXPECT_EQ(token.has_value(), c.token);
    EXPECT_EQ(error.has_value(), c.error);
  }

  sdk::TapSdk::Behaviour night;
  night.antiAddictionCode = 1030;
  sdk::TapSdk::SetBehaviour(night);
  int code = 0;
  std::string problem;
  // The two callbacks given here also serve both startups below, which pass nothing but a user id.
  sdk::TapSdk::InitAntiAddiction("abcdefghijklmnopqr", true, false, false, [&](int c) { code = c; },
                                 [&](const std::string& m) { problem = m; });
  sdk::TapSdk::StartupAntiAddiction("someone");
  Deliver();
  EXPECT_EQ(code, 1030);
  EXPECT_TRUE(problem.empty());

  night.antiAddictionErrors = true;
  sdk::TapSdk::SetBehaviour(night);
  // Cleared because 1030 is left from the first startup. The behaviour still holds that code, so a
  // 0 afterwards shows that the error was reported in its place.
  code = 0;
  sdk::TapSdk::StartupAntiAddiction("someone");
  Deliver();
  EXPECT_EQ(code, 0);
  EXPECT_FALSE(problem.empty());
}

TEST_F(TapSdkTest, CallsBeforeInitialisationReportAnError) {
  std::optional<sdk::TapError> error;
  bool called = false;
  // SetUp has reset the SDK and nothing here calls Init. The refusal still comes through the
  // callback, once Deliver has run.
  sdk::TapSdk::GetCurrentAccessToken([&](std::optional<std::string> token, std::optional<sdk::TapError> e) {
    called = true;
    EXPECT_FALSE(token.has_value());
    error = e;
  });
  Deliver();
  ASSERT_TRUE(called);
  EXPECT_TRUE(error.has_value());
}

}  // namespace
