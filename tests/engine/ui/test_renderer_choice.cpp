// The renderer choice of a window (on SDL's dummy video driver): auto draws in software from the first frame,
// and the GL probe's answer either keeps that or moves the drawing to the accelerated renderer, whose first
// frame is the same picture drawn whole, with every texture made again.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include <SDL.h>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/DrawContext.h"
#include "engine/ui/FrameLoop.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

bool NoChildLeft() { return waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

// Waits until the probe's child has ended, leaving it for the probe to reap.
void WaitForTheChildToEnd() {
  siginfo_t info{};
  while (waitid(P_ALL, 0, &info, WEXITED | WNOWAIT) != 0 && errno == EINTR) {
  }
}

// Stands in for the accelerated renderer where there is no GL: SDL's renderer made for the window itself,
// not for its surface, so the switch takes the same steps (the surface renderer goes, another comes).
SDL_Renderer* WindowsOwnRenderer(SDL_Window* window) { return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE); }

SDL_Renderer* NoRenderer(SDL_Window*) {
  SDL_SetError("the device is gone");
  return nullptr;
}

bool SamePicture(SDL_Surface* a, SDL_Surface* b) {
  if (!a || !b || a->w != b->w || a->h != b->h) return false;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x)
      if (static_cast<uint32_t*>(a->pixels)[y * (a->pitch / 4) + x] !=
          static_cast<uint32_t*>(b->pixels)[y * (b->pitch / 4) + x])
        return false;
  return true;
}

// A child that answers only when the test lets it (so the answer never comes before the window is made).
class Gate {
 public:
  Gate() {
    if (pipe(fds_) != 0) fds_[0] = fds_[1] = -1;
  }
  ~Gate() {
    Open();
    if (fds_[0] >= 0) close(fds_[0]);
  }
  std::function<std::string()> Answer(std::function<std::string()> then) {
    int in = fds_[0], out = fds_[1];
    return [in, out, then] {
      close(out);  // the child's copy, or the gate would never seem open
      char c;
      while (read(in, &c, 1) < 0 && errno == EINTR) {
      }
      return then();
    };
  }
  void Open() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2];
};

// A windowed scene with a picture and a text, on the dummy driver.
class RendererChoiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    Scene::ResetForTests();
    FontLibrary::ResetForTests();
    SpriteLibrary::ResetForTests();
    FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
    sprite_ = std::make_shared<Sprite>("checks", test::MakeSurface(32, 32, [](int x, int y) -> uint32_t {
                                         return (x / 4 + y / 4) % 2 ? 0xF0A020FF : 0x2040C0FF;
                                       }));
  }
  void TearDown() override {
    Scene::ResetForTests();
    window.Close();
    SpriteLibrary::ResetForTests();
    FontLibrary::ResetForTests();
    sprite_.reset();
  }

  void BuildScene() {
    GameObject* o = GameObject::Create("Picture");
    o->Transform().SetAnchors({0, 0}, {0, 0});
    o->Transform().SetPivot({0, 0});
    o->Transform().SetAnchoredPosition({100, 200});
    o->Transform().SetSizeDelta({400, 400});
    o->AddComponent<Image>()->SetSprite(sprite_);
    GameObject* label = GameObject::Create("Label");
    label->Transform().SetAnchors({0, 0}, {0, 0});
    label->Transform().SetPivot({0, 0});
    label->Transform().SetAnchoredPosition({100, 700});
    label->Transform().SetSizeDelta({800, 120});
    label->AddComponent<Text>()->SetText("same picture");
  }

  WindowOptions Options(std::function<std::string()> ask,
                        std::function<SDL_Renderer*(SDL_Window*)> accelerated = WindowsOwnRenderer) {
    WindowOptions o;
    o.width = 540;
    o.height = 960;
    o.askGl = std::move(ask);
    o.makeAccelerated = std::move(accelerated);
    return o;
  }

  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> Picture() { return {window.ReadPixels(), SDL_FreeSurface}; }

  std::shared_ptr<Sprite> sprite_;
  Window window;
  UIRenderer renderer;
};

TEST_F(RendererChoiceTest, TheProbesAnswerKeepsTheSoftwareRendererOrMovesToTheAcceleratedOne) {
  struct Case {
    const char* what;
    std::function<std::string()> answer;
    std::function<SDL_Renderer*(SDL_Window*)> accelerated;
    int timeoutMs;
    bool changes;      // another renderer draws after the answer
    bool keepsPicture;  // the renderer after the answer draws on the window's surface
    const char* line;
  };
  const Case cases[] = {
      {"a hardware driver", [] { return std::string("gl Test GPU 3000"); }, WindowsOwnRenderer, 5000, true, false,
       "Renderer: accelerated software (a hardware driver)"},
      {"llvmpipe", [] { return std::string("gl llvmpipe (LLVM 15.0.6, 256 bits)"); }, WindowsOwnRenderer, 5000, false,
       true, "Renderer: software (the GL driver draws on the CPU: llvmpipe (LLVM 15.0.6, 256 bits))"},
      {"no GL", [] { return std::string("none No OpenGL support in video driver"); }, WindowsOwnRenderer, 5000,
       false, true, "Renderer: software (no GL: No OpenGL support in video driver)"},
      {"a child that dies", []() -> std::string { raise(SIGKILL); return "gl never"; }, WindowsOwnRenderer, 5000,
       false, true, "Renderer: software (no GL: the probe ended without an answer)"},
      {"a child that hangs", []() -> std::string { sleep(30); return "gl too late"; }, WindowsOwnRenderer, 200, false,
       true, "Renderer: software (no GL: the GL probe did not answer within 200 ms)"},
      {"a hardware driver whose renderer cannot be made", [] { return std::string("gl Test GPU 3000"); }, NoRenderer,
       5000, true, true, "Renderer: software (no accelerated renderer: the device is gone)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    Gate gate;
    WindowOptions options = Options(gate.Answer(c.answer), c.accelerated);
    options.glProbeTimeoutMs = c.timeoutMs;
    ASSERT_TRUE(window.Open(options));
    EXPECT_TRUE(log.Contains("Renderer: software (until the GL driver is known)"));
    EXPECT_TRUE(window.RendererPending());
    EXPECT_TRUE(window.KeepsPicture());
    BuildScene();
    ASSERT_TRUE(renderer.DrawFrame(window));
    auto before = Picture();
    SDL_Renderer* first = window.Renderer();
    const unsigned generation = RenderGeneration();
    const uint64_t textures = TexturesMade();

    EXPECT_FALSE(window.UpdateRenderer());  // the child waits at the gate: nothing to take yet
    EXPECT_TRUE(window.RendererPending());
    if (c.timeoutMs >= 5000) gate.Open();
    // The hanging child is given the probe's whole time, then killed.
    EXPECT_EQ(window.UpdateRenderer(c.timeoutMs >= 5000 ? 5000 : c.timeoutMs + 100), c.changes);
    EXPECT_FALSE(window.RendererPending());
    EXPECT_TRUE(log.Contains(c.line)) << (log.Texts().empty() ? "" : log.Texts().back());
    EXPECT_EQ(window.KeepsPicture(), c.keepsPicture);
    EXPECT_FALSE(window.UpdateRenderer(100));  // answered once: nothing more changes

    if (c.changes) {
      EXPECT_NE(RenderGeneration(), generation);
      // No black or half frame: the first frame on the new renderer is drawn whole, textures made again.
      ASSERT_TRUE(renderer.DrawFrame(window));
      EXPECT_TRUE(renderer.Context().Damage().empty());
      EXPECT_GT(TexturesMade(), textures);
      auto after = Picture();
      EXPECT_TRUE(SamePicture(before.get(), after.get()));
    } else {
      EXPECT_EQ(window.Renderer(), first);
      EXPECT_EQ(RenderGeneration(), generation);
      EXPECT_FALSE(renderer.DrawFrame(window));  // nothing changed: the picture stands
    }
    Scene::ResetForTests();
    window.Close();
    EXPECT_TRUE(NoChildLeft());
  }
}

TEST_F(RendererChoiceTest, AnAnswerThatCameBeforeTheWindowDecidesAtOnce) {
  struct Case {
    const char* answer;
    bool keepsPicture;
    const char* line;
  } cases[] = {
      {"gl Test GPU 3000", false, "Renderer: accelerated software (a hardware driver)"},
      {"gl llvmpipe (LLVM 15.0.6, 256 bits)", true,
       "Renderer: software (the GL driver draws on the CPU: llvmpipe (LLVM 15.0.6, 256 bits))"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    LogCapture log;
    std::string answer = c.answer;
    WindowOptions options = Options([answer] { return answer; });
    window.AskGlDriver(options);  // as the app does first thing
    WaitForTheChildToEnd();
    ASSERT_TRUE(window.Open(options));
    EXPECT_FALSE(window.RendererPending());
    EXPECT_FALSE(log.Contains("until the GL driver is known"));
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(window.KeepsPicture(), c.keepsPicture);
    window.Close();
    EXPECT_TRUE(NoChildLeft());
  }
}

TEST_F(RendererChoiceTest, TheFrameLoopTakesTheAnswerBetweenFramesAndPresentsTheWholePicture) {
  Gate gate;
  ASSERT_TRUE(window.Open(Options(gate.Answer([] { return std::string("gl Test GPU 3000"); }))));
  BuildScene();
  FrameLoop loop(window, [&] { return renderer.DrawFrame(window); });
  EXPECT_TRUE(loop.Frame(1.0 / 60));
  auto before = Picture();
  EXPECT_FALSE(loop.Frame(1.0 / 60));  // nothing moved
  gate.Open();
  WaitForTheChildToEnd();
  EXPECT_TRUE(loop.Frame(1.0 / 60));  // the next frame runs on the accelerated renderer, drawn whole
  EXPECT_FALSE(window.RendererPending());
  EXPECT_FALSE(window.KeepsPicture());
  EXPECT_TRUE(SamePicture(before.get(), Picture().get()));
  EXPECT_FALSE(loop.Frame(1.0 / 60));
  EXPECT_EQ(window.PresentCount(), 2);
}

TEST_F(RendererChoiceTest, AskedForRenderersNeedNoProbe) {
  struct Case {
    RendererChoice choice;
    bool keepsPicture;
    const char* line;
  } cases[] = {
      {RendererChoice::Software, true, "Renderer: software (asked for)"},
      {RendererChoice::Gpu, false, "Renderer: accelerated software (asked for)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    LogCapture log;
    WindowOptions options = Options([]() -> std::string { std::abort(); });
    options.renderer = c.choice;
    window.AskGlDriver(options);
    ASSERT_TRUE(window.Open(options));
    EXPECT_FALSE(window.RendererPending());
    EXPECT_TRUE(log.Contains(c.line));
    EXPECT_EQ(window.KeepsPicture(), c.keepsPicture);
    EXPECT_TRUE(NoChildLeft());  // no child was made
    window.Close();
  }
}

}  // namespace
}  // namespace engine
