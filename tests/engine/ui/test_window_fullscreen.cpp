// F11 on a bare X server (Xvfb, no window manager): the window itself must cover the screen and show what is
// drawn there, and leaving full screen must put it back where it was. Checked on the X server's own pixels,
// since the renderer's picture can be right while the screen shows none of it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include "engine/ui/Canvas.h"

namespace engine {
namespace {

constexpr int kScreenW = 1280, kScreenH = 720;

// An Xvfb of its own on a free display (it names the display on a pipe); stopped with the fixture.
class BareXServer : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string xvfb;
    for (const char* dir : {"/usr/bin/", "/usr/local/bin/"})
      if (access((std::string(dir) + "Xvfb").c_str(), X_OK) == 0) xvfb = std::string(dir) + "Xvfb";
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/setup installs it)";
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    server_ = fork();
    ASSERT_GE(server_, 0);
    if (server_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      const std::string screen = std::to_string(kScreenW) + "x" + std::to_string(kScreenH) + "x24";
      execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
            "-noreset", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    char c;
    while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) GTEST_SKIP() << "Xvfb did not start here (it named no display)";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    screen_ = XOpenDisplay(nullptr);
    ASSERT_NE(screen_, nullptr);
  }

  void TearDown() override {
    window_.Close();
    if (screen_) XCloseDisplay(screen_);
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
    }
  }

  // Lets the X server's answers to the last requests reach SDL (map, configure and expose reports).
  void Settle() {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(window_.SdlWindow(), &info));
    for (int i = 0; i < 3; ++i) {
      XSync(info.info.x11.display, False);
      SDL_PumpEvents();
    }
  }

  // Fills the whole output with one colour and sends it to the screen, as a frame of the game does.
  void ShowColour(Uint8 r, Uint8 g, Uint8 b) {
    Settle();
    window_.UpdateOutputSize();
    SDL_SetRenderDrawColor(window_.Renderer(), r, g, b, 255);
    SDL_RenderClear(window_.Renderer());
    window_.Present();
    XSync(screen_, False);
  }

  // What the screen shows at a point, as 0xRRGGBB.
  unsigned long ScreenPixel(int x, int y) {
    XImage* image = XGetImage(screen_, DefaultRootWindow(screen_), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image) return 0xFFFFFFFFul;
    unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
    XDestroyImage(image);
    return pixel;
  }

  void Open(WindowPlacement placement) {
    window_.SetPlacement(std::move(placement));
    WindowOptions options;
    options.renderer = RendererChoice::Software;
    ASSERT_TRUE(window_.Open(options)) << SDL_GetError();
    ASSERT_FALSE(window_.Headless());
  }

  pid_t server_ = -1;
  Display* screen_ = nullptr;
  Window window_;
};

constexpr WindowRect kLeft{100, 50, 300, 500};

TEST_F(BareXServer, FullScreenCoversTheScreenWithTheGameAndLeavingPutsTheWindowBack) {
  Open({kLeft, false, false});
  ShowColour(0x20, 0xC0, 0x40);
  EXPECT_EQ(ScreenPixel(kLeft.x + 10, kLeft.y + 10), 0x20C040ul) << "the window shows its picture";
  const unsigned long outside = ScreenPixel(kScreenW - 5, kScreenH - 5);
  EXPECT_NE(outside, 0x20C040ul);

  window_.ToggleFullscreen();
  EXPECT_TRUE(window_.Fullscreen());
  ShowColour(0xD0, 0x30, 0x30);
  EXPECT_EQ(window_.GetCanvas().OutputWidth(), kScreenW);
  EXPECT_EQ(window_.GetCanvas().OutputHeight(), kScreenH);
  for (auto [x, y] : {std::pair{2, 2}, {kScreenW / 2, kScreenH / 2}, {kScreenW - 3, kScreenH - 3}})
    EXPECT_EQ(ScreenPixel(x, y), 0xD03030ul) << "at " << x << "," << y;
  EXPECT_EQ(window_.WindowedGeometry(), kLeft) << "full screen keeps the size to come back to";

  // A second picture in full screen still arrives (SDL drops the window's surface on every size report).
  ShowColour(0x30, 0x30, 0xD0);
  EXPECT_EQ(ScreenPixel(kScreenW - 3, kScreenH - 3), 0x3030D0ul);

  window_.ToggleFullscreen();
  EXPECT_FALSE(window_.Fullscreen());
  ShowColour(0xF0, 0xC0, 0x50);
  EXPECT_EQ(window_.WindowedGeometry(), kLeft);
  EXPECT_EQ(window_.GetCanvas().OutputWidth(), kLeft.w);
  EXPECT_EQ(ScreenPixel(kLeft.x + 10, kLeft.y + 10), 0xF0C050ul);
  EXPECT_EQ(ScreenPixel(kLeft.x + kLeft.w - 3, kLeft.y + kLeft.h - 3), 0xF0C050ul);
  EXPECT_NE(ScreenPixel(kLeft.x + kLeft.w + 5, kLeft.y + 10), 0xF0C050ul) << "the window is its old size again";
}

TEST_F(BareXServer, AWindowLeftInFullScreenOpensCoveringTheScreenAndLeavesToItsRememberedPlace) {
  Open({kLeft, false, true});
  EXPECT_TRUE(window_.Fullscreen());
  ShowColour(0xD0, 0x30, 0x30);
  EXPECT_EQ(ScreenPixel(kScreenW - 3, kScreenH - 3), 0xD03030ul);
  EXPECT_EQ(ScreenPixel(2, 2), 0xD03030ul);

  window_.ToggleFullscreen();
  ShowColour(0x20, 0xC0, 0x40);
  EXPECT_EQ(window_.WindowedGeometry(), kLeft);
  EXPECT_EQ(ScreenPixel(kLeft.x + 10, kLeft.y + 10), 0x20C040ul);
  EXPECT_NE(ScreenPixel(kScreenW - 3, kScreenH - 3), 0x20C040ul);
}

}  // namespace
}  // namespace engine
