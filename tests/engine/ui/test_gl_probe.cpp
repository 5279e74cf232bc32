// The GL probe: a child process answers the driver's name, and whatever the child does (answers, says why
// not, dies, hangs) the game gets an answer and no child is left behind.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include <SDL.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/GlProbe.h"

namespace engine {
namespace {

// True only when the process has no children at all: waitpid returns 0 while a child still runs
// and a pid for one that has ended. In that second case the call itself reaps the child, so a
// repeated check could pass where the first failed.
bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

TEST(GlProbeTest, TheChildsLineBecomesAnAnswer) {
  struct Case {
    const char* line;
    bool ok;
    const char* name;
    const char* error;
  } cases[] = {
      {"gl llvmpipe (LLVM 15.0.6, 256 bits)\n", true, "llvmpipe (LLVM 15.0.6, 256 bits)", ""},
      {"gl NVIDIA GeForce RTX 3060/PCIe/SSE2", true, "NVIDIA GeForce RTX 3060/PCIe/SSE2", ""},
      {"none No OpenGL support in video driver", false, "", "No OpenGL support in video driver"},
      {"none", false, "", "no GL"},
      {"gl ", false, "", "the probe answered \"gl \""},
      {"", false, "", "the probe ended without an answer"},
      {"Segmentation fault", false, "", "the probe answered \"Segmentation fault\""},
  };
  // Only a line with a name after "gl " is a success. A trailing newline is dropped, a bare "none"
  // gets the stock reason "no GL", and "gl " without a name is quoted back as an error, like any
  // unknown text.
  for (const Case& c : cases) {
    GlProbeAnswer a = ParseGlProbeLine(c.line);
    EXPECT_EQ(a.ok, c.ok) << c.line;
    EXPECT_EQ(a.name, c.name) << c.line;
    EXPECT_EQ(a.error, c.error) << c.line;
  }
}

TEST(GlProbeTest, WhateverTheChildDoesTheAnswerComesAndTheChildIsReaped) {
  struct Case {
    const char* what;
    std::function<std::string()> ask;
    bool ok;
    std::string expect;  // the name, or the start of the error
  } cases[] = {
      {"answers", [] { return std::string("gl Mesa Intel(R) UHD Graphics 620"); }, true,
       "Mesa Intel(R) UHD Graphics 620"},
      {"runs at the lowest priority",
       [] {
         // getpriority may rightly return -1, so errno is cleared first to tell that value from a
         // failure. This runs in the child, whose only way to report is its line; hence the check
         // is turned into "nice" or "not nice".
         errno = 0;
         int nice = getpriority(PRIO_PROCESS, 0);
         return std::string(errno == 0 && nice == GlProbe::kChildNice ? "gl nice" : "gl not nice");
       },
       true, "nice"},
      {"says why not", [] { return std::string("none no display"); }, false, "no display"},
      {"dies", []() -> std::string { raise(SIGKILL); return "gl never"; }, false,
       "the probe ended without an answer"},
      {"hangs", []() -> std::string { sleep(30); return "gl too late"; }, false,
       "the GL probe did not answer within 300 ms"},
  };
  for (Case& c : cases) {
    GlProbe probe;
    ASSERT_TRUE(probe.Start(c.ask)) << c.what;
    GlProbeAnswer a = probe.Finish(300);
    // The 300 ms limit is far below the hanging child's 30 s sleep, so that case has to end by the
    // timeout.
    EXPECT_EQ(a.ok, c.ok) << c.what;
    EXPECT_EQ(a.ok ? a.name : a.error, c.expect) << c.what;
    // The probe is still alive here, so it is Finish, not the destructor, that must have reaped
    // the child.
    EXPECT_TRUE(NoChildLeft()) << c.what;
  }
}

TEST(GlProbeTest, SdlWithoutGlSaysSoAndAProbeLeftUnfinishedIsReaped) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // the child's SDL has no GL to make
  {
    GlProbe probe;
    ASSERT_TRUE(probe.Start());
    GlProbeAnswer a = probe.Finish(5000);
    EXPECT_FALSE(a.ok);
    // The wording comes from SDL, so the test asks only that some reason is given.
    EXPECT_FALSE(a.error.empty());
  }
  {
    GlProbe probe;
    ASSERT_TRUE(probe.Start([]() -> std::string { sleep(30); return "gl too late"; }));
  }  // never finished: the destructor ends it
  EXPECT_TRUE(NoChildLeft());
}

TEST(GlProbeTest, PollAnswersOnceWhenTheChildHasAndNothingWhileItWorks) {
  {
    GlProbe probe;
    ASSERT_TRUE(probe.Start([]() -> std::string { sleep(30); return "gl too late"; }));
    // The first argument is how long this call may wait, the second the time the child is allowed
    // in all. An empty result means it is still working.
    EXPECT_FALSE(probe.Poll(0, 5000).has_value());
    EXPECT_FALSE(probe.Poll(20, 5000).has_value());
    EXPECT_TRUE(probe.Running());
    std::optional<GlProbeAnswer> late = probe.Poll(0, 0);  // past its time: killed
    ASSERT_TRUE(late.has_value());
    EXPECT_EQ(late->error, "the GL probe did not answer within 0 ms");
    EXPECT_FALSE(probe.Running());
    // An answer is handed out once, even one made by the timeout; later polls return nothing.
    EXPECT_FALSE(probe.Poll(0, 5000).has_value());
  }
  {
    GlProbe probe;
    ASSERT_TRUE(probe.Start([] { return std::string("gl Mesa Intel(R) Arc(tm) A770 Graphics (DG2)"); }));
    std::optional<GlProbeAnswer> a = probe.Poll(5000, 5000);
    ASSERT_TRUE(a.has_value());
    EXPECT_TRUE(a->ok);
    EXPECT_EQ(a->name, "Mesa Intel(R) Arc(tm) A770 Graphics (DG2)");
    EXPECT_FALSE(probe.Poll(0, 5000).has_value());
  }
  {
    // A probe that was never started still gives one answer, so a caller that polls until it gets
    // one does not wait forever.
    GlProbe never;
    std::optional<GlProbeAnswer> a = never.Poll(0, 5000);
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->error, "the GL probe was not started");
    EXPECT_FALSE(never.Poll(0, 5000).has_value());
  }
  EXPECT_TRUE(NoChildLeft());
}

TEST(GlProbeTest, NotStartedOrRefusedTheAnswerSaysWhy) {
  GlProbe never;
  EXPECT_EQ(never.Finish(10).error, "the GL probe was not started");
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  // With video already up in this process Start refuses, and Finish then reports that reason
  // instead of waiting.
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0);
  GlProbe refused;
  EXPECT_FALSE(refused.Start([] { return std::string("gl shared display"); }));
  EXPECT_EQ(refused.Finish(10).error, "the video already runs in this process");
  // Balances the init above; video left running would make Start refuse in later tests of this
  // process.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_TRUE(NoChildLeft());
}

}  // namespace
}  // namespace engine
