// Parsing of animation clips and the frame shown at a time.
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "engine/ui/AnimationClip.h"

using engine::AnimationClip;

namespace {

// Feeds clip descriptions to the parser and times to the frame lookup, with no animator involved.
// Parse must put events in time order and drop one without a time, while a broken description
// gives no clip and an error that starts with the source name passed in. The length comes from the
// frames, not the events: 3 frames at 4 per second last 0.75 s.
TEST(AnimationClipTest, ParsesFramesAndSortsEvents) {
  auto clip = AnimationClip::Parse(R"({"name": "door", "frameRate": 4, "loop": false,
    "frames": ["Animations/door/000.png", "Animations/door/001.png", "Animations/door/002.png"],
    "events": [{"time": 0.75, "function": "OnAnimationEnd"},
               {"time": 0.25, "function": "PlayEffectSound", "string": "efm_door"},
               {"function": "NoTime"}]})",
                                   "door.json");
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, "door");
  EXPECT_FLOAT_EQ(clip->Length(), 0.75f);
  ASSERT_EQ(clip->events.size(), 2u);
  EXPECT_EQ(clip->events[0].function, "PlayEffectSound");
  EXPECT_EQ(clip->events[0].stringParameter, "efm_door");
  EXPECT_EQ(clip->events[1].function, "OnAnimationEnd");
}

TEST(AnimationClipTest, FrameAtTime) {
  AnimationClip clip;
  clip.frameRate = 10;
  clip.frames = {"a", "b", "c"};
  struct Case {
    bool loop;
    float time;
    int frame;
  } cases[] = {{false, 0.0f, 0}, {false, 0.099f, 0}, {false, 0.1f, 1}, {false, 0.2f, 2},
               {false, 0.3f, 2}, {false, 50.0f, 2}, {true, 0.3f, 0},   {true, 0.45f, 1}, {false, -1.0f, 0}};
  // Three frames at 10 per second last 0.3 s. A looping clip wraps, so 0.45 s becomes 0.15 s and
  // shows frame 1; one that does not loop stays on frame 2, and a negative time shows frame 0.
  for (const auto& c : cases) {
    clip.loop = c.loop;
    EXPECT_EQ(clip.FrameAt(c.time), c.frame) << "loop " << c.loop << " t " << c.time;
  }
  clip.frames.clear();
  EXPECT_EQ(clip.FrameAt(0.0f), -1);
}

TEST(AnimationClipTest, RefusesBrokenClips) {
  engine::LogCapture log;
  const struct {
    const char* json;
    const char* message;
  } cases[] = {
      {"[", "the animation clip is not a JSON object"},
      {R"({"frameRate": 0, "frames": []})", "frameRate must be a positive number"},
      {R"({"frames": "a.png"})", "frames must be a list"},
      {R"({"frames": ["../../secret.png"]})", "frames[0] is not a path inside the resources"},
      {R"({"frames": ["/etc/a.png"]})", "frames[0] is not a path inside the resources"},
  };
  for (const auto& c : cases) {
    // Two rows expect the same message, so the earlier one must not answer for the later.
    log.Clear();
    EXPECT_FALSE(AnimationClip::Parse(c.json, "clip.json")) << c.json;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("clip.json: ") + c.message)) << c.json;
  }
}

}  // namespace
