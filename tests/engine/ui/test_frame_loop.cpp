// The windowed frame: an unchanged picture is neither drawn again nor presented; a moving one is, and the
// loop sleeps on input or keeps its own rate by what is waiting.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Tween.h"
#include "engine/ui/FrameLoop.h"
#include "engine/ui/Image.h"

namespace engine {
namespace {

constexpr double kDt = 1.0 / 60;

TEST(FrameLoopTest, AnIdleFramePresentsNothingAndAMovingTweenDoes) {
  test::UiFixture ui;
  GameObject* dot = GameObject::Create("Dot");
  dot->Transform().SetAnchors({0, 0}, {0, 0});
  dot->Transform().SetPivot({0, 0});
  dot->Transform().SetSizeDelta({40, 40});
  dot->AddComponent<Image>()->SetColor(Color::White());
  FrameLoop loop(ui.window, [&] { return ui.renderer.DrawFrame(ui.window); });

  EXPECT_TRUE(loop.Frame(kDt));  // the first picture
  int64_t presented = ui.window.PresentCount();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(loop.Frame(kDt)) << "idle frame " << i;
  EXPECT_EQ(ui.window.PresentCount(), presented);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());

  Tweens::AnchorPos(dot->Transform(), {400, 0}, 0.5f);
  for (int i = 0; i < 10; ++i) EXPECT_TRUE(loop.Frame(kDt)) << "moving frame " << i;
  EXPECT_EQ(ui.window.PresentCount(), presented + 10);
  EXPECT_TRUE(Runtime::IsWaitingOnTime());

  // Once the tween has ended the picture stands still again.
  for (int i = 0; i < 40; ++i) loop.Frame(kDt);
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  presented = ui.window.PresentCount();
  EXPECT_FALSE(loop.Frame(kDt));
  EXPECT_EQ(ui.window.PresentCount(), presented);

  // A picture that changed without anything moving (an object shown) is presented once.
  dot->SetActive(false);
  EXPECT_TRUE(loop.Frame(kDt));
  EXPECT_FALSE(loop.Frame(kDt));
}

TEST(FrameLoopTest, WaitsOnInputWhenIdleAndCapsItsRateWhenPresentingDoesNotPace) {
  struct Case {
    bool waitingOnTime, presented, presentPaces;
    double spent, sleep;
    double neededRate = 0;
  } cases[] = {
      {false, false, false, 0.001, -1.0},      // nothing moves: wait for input
      {false, true, true, 0.001, -1.0},        // the last change presented, nothing more to come
      {true, true, true, 0.001, 0.0},          // vsync paced the present
      {true, true, false, 0.004, kDt - 0.004}, // software or no vsync: top up to the cap
      {true, false, true, 0.004, kDt - 0.004}, // an unchanged frame presented nothing, so nothing paced it
      {true, true, false, 0.030, 0.0},         // a slow frame sleeps no more
      {true, true, false, 0.004, 1.0 / 20 - 0.004, 20},  // only a slow pulse moves: its own rate
      {true, true, true, 0.004, 1.0 / 20 - 0.004, 20},   // even where vsync would pace every frame
      {true, true, false, 0.004, kDt - 0.004, 120},      // a rate above the cap keeps the cap
      {false, true, false, 0.004, -1.0, 20},             // nothing waits on time: input
  };
  for (const Case& c : cases)
    EXPECT_NEAR(FrameLoop::SleepSeconds(c.waitingOnTime, c.presented, c.presentPaces, c.spent, c.neededRate),
                c.sleep, 1e-9)
        << c.waitingOnTime << c.presented << c.presentPaces << " spent " << c.spent << " rate " << c.neededRate;
}

TEST(FrameLoopTest, TheSceneNeedsTheHighestRateItsSlowTweensAskForAndEveryFrameForAnythingElse) {
  test::UiFixture ui;
  GameObject* o = GameObject::Create("Pulse");
  float value = 0;
  auto pulse = [&](float rate) {
    return Tweens::To(o, 0.0f, 1.0f, 1.0f, [&](float v) { value = v; }).SetLoops(-1, LoopType::Yoyo).SetFrameRate(rate);
  };
  EXPECT_FALSE(Runtime::IsWaitingOnTime());

  Tween slow = pulse(20);
  EXPECT_TRUE(Runtime::IsWaitingOnTime());
  EXPECT_EQ(Runtime::FrameRateNeeded(), 20);
  Tween slower = pulse(12);
  Tween faster = pulse(30);
  EXPECT_EQ(Runtime::FrameRateNeeded(), 30);
  Tween everyFrame = Tweens::AnchorPos(o->Transform(), {100, 0}, 0.5f);
  EXPECT_EQ(Runtime::FrameRateNeeded(), 0);
  everyFrame.Kill();
  faster.Kill();
  EXPECT_EQ(Runtime::FrameRateNeeded(), 20);
  slow.Pause();
  slower.Pause();
  EXPECT_FALSE(Runtime::IsWaitingOnTime());
  slow.Play();
  o->AddComponent<Image>();  // a component not yet started needs the next frame
  EXPECT_EQ(Runtime::FrameRateNeeded(), 0);
  Runtime::Step(kDt);
  EXPECT_EQ(Runtime::FrameRateNeeded(), 20);
  EXPECT_GT(value, 0.0f);
}

TEST(FrameLoopTest, AHeadlessWindowIsNotPacedByPresenting) {
  test::UiFixture ui;
  EXPECT_FALSE(ui.window.PresentPaces());
}

}  // namespace
}  // namespace engine
