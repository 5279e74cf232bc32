// The animator: frames through the Image, events at their times, the shared override slot, triggers,
// asynchronous loading and unloading.
#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "WidgetFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Time.h"
#include "engine/ui/Animator.h"
#include "engine/ui/SpriteAtlas.h"

using namespace widgets_test;
namespace fs = std::filesystem;

namespace {

// Plays small clips built in memory on a widget with an Animator, and checks the pictures, the
// events and the lifetime of the clips. Frames steps the clock by a fixed amount, the Animator
// moves the clip on, and a Receiver on the same object notes what it hears and when. A clip
// reaches the Animator through Play, or through the slot of an override controller followed by a
// trigger. The loading tests write clips and pictures to a temporary folder, where a load needs
// both the worker and a later frame to complete.
std::shared_ptr<engine::Sprite> Picture(const std::string& name) {
  return std::make_shared<engine::Sprite>(name, SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888));
}

// Four frames at 10 per second (0.4 s), a sound at 0.15 s and the end at 0.4 s.
std::shared_ptr<const engine::AnimationClip> Clip(const std::string& name, bool loop = false) {
  auto clip = std::make_shared<engine::AnimationClip>();
  clip->name = name;
  clip->frameRate = 10;
  clip->loop = loop;
  for (int i = 0; i < 4; ++i) {
    // The name and the picture of a frame share an index, so both lists must grow together.
    clip->frames.push_back(name + std::to_string(i));
    clip->sprites.push_back(Picture(name + std::to_string(i)));
  }
  // 0.15 s falls in the middle of frame 1 (0.1 to 0.2 s), so this event does not coincide with a
  // change of picture; 0.4 s is exactly the clip's length.
  clip->events = {{0.15f, "PlayEffectSound", "efm_" + name}, {0.4f, "OnAnimationEnd", ""}};
  return clip;
}

// Notes each event with the clock time of the frame it came in.
class Receiver : public engine::Component, public engine::IAnimationEventReceiver {
 public:
  std::vector<std::pair<std::string, double>> heard;
  // Runs inside the event call, which lets a test change the slot while the animator is still
  // handling the clip.
  std::function<void()> onEnd;
  void PlayEffectSound(const std::string& name) override { heard.emplace_back(name, engine::Time::Now()); }
  void OnAnimationEnd() override {
    heard.emplace_back("end", engine::Time::Now());
    if (onEnd) onEnd();
  }
};

class AnimatorTest : public WidgetTest {
 protected:
  engine::GameObject* MakeAnimated(const std::string& name) {
    engine::GameObject* o = Box(name, nullptr, 0, 0, 100, 100);
    o->AddComponent<engine::Animator>();
    o->AddComponent<Receiver>();
    return o;
  }
};

TEST_F(AnimatorTest, FramesAndEventsComeAtTheirTimes) {
  engine::GameObject* o = MakeAnimated("a");
  auto* animator = o->GetComponent<engine::Animator>();
  auto* receiver = o->GetComponent<Receiver>();
  auto clip = Clip("door");
  animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, clip);
  events().InstallFrameHook(false);
  ASSERT_TRUE(animator->SetTrigger("PlayAnimation"));
  EXPECT_TRUE(engine::Runtime::IsWaitingOnTime());  // a playing clip keeps the loop from idling
  auto* image = o->GetComponent<engine::Image>();
  // The trigger itself shows the first picture; no frame has run yet.
  EXPECT_EQ(image->Sprite(), clip->sprites[0]);
  std::vector<int> frames;
  for (int i = 0; i < 10; ++i) {
    // Two steps to a picture: after 0.05 s still frame 0, after 0.10 s frame 1, after 0.20 s frame
    // 2, after 0.30 s frame 3. The steps past 0.4 s show that the last picture stays.
    Frames(1, 0.05);
    frames.push_back(animator->CurrentFrame());
  }
  EXPECT_EQ(frames, (std::vector<int>{0, 1, 1, 2, 2, 3, 3, 3, 3, 3}));
  EXPECT_EQ(image->Sprite(), clip->sprites[3]);
  ASSERT_EQ(receiver->heard.size(), 2u);
  EXPECT_EQ(receiver->heard[0].first, "efm_door");
  EXPECT_NEAR(receiver->heard[0].second, 0.15, 1e-6);  // the frame that crossed 0.15 s
  EXPECT_EQ(receiver->heard[1].first, "end");
  EXPECT_NEAR(receiver->heard[1].second, 0.40, 1e-6);
  EXPECT_FALSE(animator->IsPlaying());
  // A finished clip must release the loop again, or it would go on waiting on time with nothing
  // left to play.
  EXPECT_FALSE(engine::Runtime::IsWaitingOnTime());
}

TEST_F(AnimatorTest, LoopingClipRepeatsItsEventsEveryPass) {
  engine::GameObject* o = MakeAnimated("a");
  auto* animator = o->GetComponent<engine::Animator>();
  animator->Play(Clip("rain", true));
  Frames(10, 0.1);  // 1.0 s: two and a half passes
  auto& heard = o->GetComponent<Receiver>()->heard;
  std::vector<std::string> names;
  for (auto& [name, t] : heard) names.push_back(name);
  // A pass lasts 0.4 s, so the events fall at 0.15, 0.4, 0.55, 0.8 and 0.95 s; the next end would
  // come at 1.2 s.
  EXPECT_EQ(names, (std::vector<std::string>{"efm_rain", "end", "efm_rain", "end", "efm_rain"}));
  EXPECT_TRUE(animator->IsPlaying());
  // 1.0 s less two whole passes of 0.4 s.
  EXPECT_NEAR(animator->PlaybackTime(), 0.2f, 1e-4);
}

TEST_F(AnimatorTest, ALoopingClipShorterThanTheTimeToleranceEndsInsteadOfHanging) {
  engine::GameObject* o = MakeAnimated("a");
  auto* animator = o->GetComponent<engine::Animator>();
  // Clip hands out a const clip, so a copy is made whose rate and events can be changed.
  auto clip = std::make_shared<engine::AnimationClip>(*Clip("flicker", true));
  clip->frameRate = 1e6f;  // four frames in 4 µs
  clip->events = {{0.0f, "PlayEffectSound", "efm_flicker"}};
  animator->Play(clip);
  // One step of 0.1 s would hold 25,000 passes of 4 µs. The animator has to end the clip rather
  // than walk through them, and its event at time 0 is heard once.
  Frames(3, 0.1);
  EXPECT_FALSE(animator->IsPlaying());
  EXPECT_EQ(o->GetComponent<Receiver>()->heard.size(), 1u);
}

TEST_F(AnimatorTest, SharedOverrideSlotAndTriggers) {
  // Both animators hold the same controller, so one SetClip on it serves both of them.
  auto shared = std::make_shared<engine::AnimatorOverrideController>();
  engine::GameObject* a = MakeAnimated("a");
  engine::GameObject* b = MakeAnimated("b");
  a->GetComponent<engine::Animator>()->SetOverrideController(shared);
  b->GetComponent<engine::Animator>()->SetOverrideController(shared);
  engine::LogCapture log;
  EXPECT_FALSE(a->GetComponent<engine::Animator>()->SetTrigger("PlayAnimation"));  // empty slot
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "trigger PlayAnimation with no clip in the slot"));

  auto door = Clip("door");
  shared->SetClip(engine::AnimatorOverrideController::kClipSlot, door);
  EXPECT_TRUE(a->GetComponent<engine::Animator>()->SetTrigger("PlayAnimation"));
  // A trigger named after the clip in the slot starts it too; an unknown one does nothing.
  EXPECT_TRUE(b->GetComponent<engine::Animator>()->SetTrigger("door"));
  EXPECT_FALSE(b->GetComponent<engine::Animator>()->SetTrigger("Jump"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "no trigger Jump"));
  // Compares addresses: both animators play the very clip in the slot, not copies of it.
  EXPECT_EQ(a->GetComponent<engine::Animator>()->CurrentClip(), door.get());
  EXPECT_EQ(b->GetComponent<engine::Animator>()->CurrentClip(), door.get());

  // Replacing the slot's clip reaches both animators at their next trigger.
  auto bell = Clip("bell");
  shared->SetClip(engine::AnimatorOverrideController::kClipSlot, bell);
  // The old clip is checked after one frame has passed since the slot changed; no trigger has been
  // given yet.
  Frames(1, 0.05);
  EXPECT_FALSE(a->GetComponent<engine::Animator>()->IsPlaying());  // its clip left the slot
  a->GetComponent<engine::Animator>()->SetTrigger("PlayAnimation");
  b->GetComponent<engine::Animator>()->SetTrigger("PlayAnimation");
  EXPECT_EQ(a->GetComponent<engine::Animator>()->CurrentClip(), bell.get());
  EXPECT_EQ(b->GetComponent<engine::Animator>()->CurrentClip(), bell.get());
}

TEST_F(AnimatorTest, EndHandlerMayEmptyTheSlotWhileTheClipPlays) {
  engine::GameObject* o = MakeAnimated("a");
  auto* animator = o->GetComponent<engine::Animator>();
  // Watches the clip without keeping it alive. The inner block drops the test's own reference,
  // which leaves the clip to the slot and the animator.
  std::weak_ptr<const engine::AnimationClip> weak;
  {
    auto clip = Clip("door");
    weak = clip;
    animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, clip);
  }
  auto* receiver = o->GetComponent<Receiver>();
  // Clearing the slot from the end event takes away a reference to the clip whose events are being
  // delivered, so the animator must keep the clip alive until it has finished with it.
  receiver->onEnd = [&] { animator->OverrideController()->ClearClips(); };
  animator->SetTrigger("PlayAnimation");
  // 0.5 s in all, past the end at 0.4 s; hearing two events shows that neither is repeated after
  // the slot was emptied.
  Frames(10, 0.05);
  EXPECT_EQ(receiver->heard.size(), 2u);
  EXPECT_FALSE(animator->IsPlaying());
  // Nothing holds the clip any more: it is unloaded.
  EXPECT_TRUE(weak.expired());
}

// Adds a resource root on disk holding one good clip and one whose picture is missing.
class AnimatorLoadTest : public AnimatorTest {
 protected:
  void SetUp() override {
    AnimatorTest::SetUp();
    // The process id keeps test processes that run side by side out of each other's folders.
    root_ = fs::temp_directory_path() / ("tl_anim_" + std::to_string(::getpid()));
    fs::create_directories(root_ / "Animations/reel");
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    for (const char* f : {"a", "b"}) IMG_SavePNG(s, (root_ / "Animations/reel" / (std::string(f) + ".png")).c_str());
    SDL_FreeSurface(s);
    // The stream is a temporary, so the file is written out and closed at the end of the
    // statement, before a load can read it. Three frames at 2 per second put the end event at the
    // clip's length of 1.5 s, and a.png is listed twice to show that its picture is shared.
    std::ofstream(root_ / "Animations/reel.json") << R"({"name": "reel", "frameRate": 2,
        "frames": ["Animations/reel/a.png", "Animations/reel/b.png", "Animations/reel/a.png"],
        "events": [{"time": 1.5, "function": "OnAnimationEnd"}]})";
    std::ofstream(root_ / "Animations/broken.json") << R"({"frames": ["Animations/reel/missing.png"]})";
    engine::Resources::SetRoot(root_.string());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order: the resource root, then the folder, then the base fixture.
    engine::Resources::ResetForTests();
    fs::remove_all(root_);
    AnimatorTest::TearDown();
  }
  fs::path root_;
};

TEST_F(AnimatorLoadTest, AsyncLoadCompletesInALaterFrameAndUnloadsWhenReleased) {
  auto load = engine::AnimationClip::LoadAsync("Animations/reel");
  EXPECT_FALSE(load.IsDone());
  // Waits for the background part of the load only. The result is still held back until a frame
  // runs, so callers see no change in the middle of a frame.
  engine::Resources::WaitForWorker();
  EXPECT_FALSE(load.IsDone());  // completions come through the frame loop
  Frames(1);
  ASSERT_TRUE(load.Ok());
  auto clip = load.Value();
  ASSERT_EQ(clip->sprites.size(), 3u);
  EXPECT_EQ(clip->sprites[0], clip->sprites[2]);  // one picture, loaded once
  // The same pointer comes back, so an asynchronous and a direct load share one clip, and the
  // count stays at one.
  EXPECT_EQ(engine::AnimationClip::Load("Animations/reel"), clip);  // shared while held
  EXPECT_EQ(engine::AnimationClip::LoadedCount(), 1);

  engine::GameObject* o = MakeAnimated("a");
  auto* animator = o->GetComponent<engine::Animator>();
  animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, clip);
  animator->SetTrigger("reel");
  // 2.0 s in four steps, past the end event at 1.5 s, the only event in the file.
  Frames(4, 0.5);
  EXPECT_EQ(o->GetComponent<Receiver>()->heard.size(), 1u);

  // The local pointer, the load handle and the slot each hold the clip; all three must let go
  // before it can be unloaded.
  clip.reset();
  load = {};
  animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, nullptr);
  Frames(1);
  EXPECT_EQ(engine::AnimationClip::LoadedCount(), 0);

  engine::LogCapture log;
  auto broken = engine::AnimationClip::LoadAsync("Animations/broken");
  auto missing = engine::AnimationClip::LoadAsync("Animations/none");
  engine::Resources::WaitForWorker();
  // One frame delivers both failures. A load that failed still counts as done, so a caller has to
  // ask Ok before using the value.
  Frames(1);
  EXPECT_TRUE(broken.IsDone());
  EXPECT_FALSE(broken.Ok());
  EXPECT_FALSE(missing.Ok());
  EXPECT_TRUE(log.Contains("frame picture Animations/reel/missing.png cannot be read"));
  EXPECT_TRUE(log.Contains("animation clip Animations/none: no such resource"));
}

}  // namespace
