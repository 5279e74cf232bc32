// Where a desktop window opens: portrait inside the usable area, or where it was left when still on a screen.
#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/WindowPlacement.h"

namespace engine {
namespace {

// Checks where a desktop window is placed and which renderer it gets, working on plain rectangles
// and strings through tables of cases. FitPortrait makes a window from a usable area, and
// PlaceRemembered moves a saved one back onto a screen or gives it up. IsSoftwareGl judges a
// driver by its name, and DecideRenderer turns a GL probe's answer into a choice and the reason
// for it.
TEST(WindowPlacementTest, PortraitAsLargeAsTheUsableAreaAllowsBelowTheTitleBar) {
  struct Case {
    const char* what;
    WindowRect usable, expected;
  };
  // The height loses 40 px for the title bar, then the shape is 9:16, rounded down: 1040 - 40 =
  // 1000 high gives 562 wide, centred at (1920 - 562) / 2 = 679. On 800 x 2000 a height of 1960
  // would need 1102 across, so the width rules: 800 x 1422, with y = (1960 - 1422) / 2 = 269.
  const Case cases[] = {
      {"a landscape screen less a 40 px panel", {0, 40, 1920, 1040}, {679, 40, 562, 1000}},
      {"a portrait screen", {0, 0, 1080, 1920}, {11, 0, 1057, 1880}},
      {"a narrow tall screen: the width decides", {0, 0, 800, 2000}, {0, 269, 800, 1422}},
      {"the second monitor", {1920, 0, 2560, 1400}, {2817, 0, 765, 1360}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WindowRect r = FitPortrait(c.usable);
    EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.w << "x" << r.h;
    EXPECT_GE(r.x, c.usable.x);
    EXPECT_LE(r.x + r.w, c.usable.x + c.usable.w);
    // A window manager's frame goes at (x, y): its title bar and the window below it fit the usable area.
    EXPECT_GE(r.y, c.usable.y);
    EXPECT_LE(r.y + 40 + r.h, c.usable.y + c.usable.h);
    EXPECT_GT(r.h, r.w);
  }
}

TEST(WindowPlacementTest, ARememberedWindowComesBackInsideAScreenOrNotAtAll) {
  const std::vector<WindowRect> screens = {{0, 0, 1920, 1040}, {1920, 0, 1280, 1024}};
  struct Case {
    const char* what;
    WindowRect saved;
    std::optional<WindowRect> expected;
  };
  // The second screen ends at x = 3200, so a 500 wide window moves back to 2700. On the first, 60
  // + 40 + 960 = 1060 passes 1040, so y drops by 20 to 40.
  const Case cases[] = {
      {"inside the first screen", {100, 30, 540, 960}, WindowRect{100, 30, 540, 960}},
      {"on the second screen", {2000, 50, 500, 900}, WindowRect{2000, 50, 500, 900}},
      {"half off the right edge of the second", {3000, 50, 500, 900}, WindowRect{2700, 50, 500, 900}},
      {"its title bar would push it past the bottom", {100, 60, 540, 960}, WindowRect{100, 40, 540, 960}},
      {"taller than the screen", {100, 0, 700, 1300}, WindowRect{100, 0, 700, 1000}},
      {"on a monitor that is gone", {5000, 100, 540, 960}, std::nullopt},
      {"too small to read", {100, 100, 40, 60}, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto r = PlaceRemembered(c.saved, screens);
    // Stops here on a mismatch, so that c.expected holds a value whenever r does below.
    ASSERT_EQ(r.has_value(), c.expected.has_value());
    if (r) {
      EXPECT_EQ(*r, *c.expected) << r->x << "," << r->y << " " << r->w << "x" << r->h;
    }
  }
}

// Neither "Mesa" nor "LLVM" can decide alone, as both also occur in names of hardware drivers.
TEST(RendererChoiceTest, SoftwareGlDriversAreToldFromHardwareOnes) {
  struct Case {
    const char* glRenderer;
    bool software;
  } cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
      {"softpipe", true},
      {"Mesa Software Rasterizer", true},
      {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
      {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
      {"AMD Radeon RX 6700 XT (navi22, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)", false},
      {"", false},  // not a GL renderer: its own kind decides
  };
  for (const Case& c : cases) EXPECT_EQ(IsSoftwareGl(c.glRenderer), c.software) << c.glRenderer;
}

TEST(RendererChoiceTest, OnlyAHardwareDriverGetsTheAcceleratedRenderer) {
  struct Case {
    GlProbeAnswer gl;
    bool accelerated;
    const char* why;
  } cases[] = {
      {{true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""}, true, "a hardware driver"},
      {{true, "llvmpipe (LLVM 15.0.6, 256 bits)", ""}, false,
       "the GL driver draws on the CPU: llvmpipe (LLVM 15.0.6, 256 bits)"},
      {{false, "", "No OpenGL support in video driver"}, false, "no GL: No OpenGL support in video driver"},
      {{false, "", "the GL probe did not answer within 3000 ms"}, false,
       "no GL: the GL probe did not answer within 3000 ms"},
  };
  for (const Case& c : cases) {
    // The reason is compared word for word: a refusal carries the driver's name or the probe's
    // error.
    RendererDecision d = DecideRenderer(c.gl);
    EXPECT_EQ(d.accelerated, c.accelerated) << c.why;
    EXPECT_EQ(d.why, c.why);
  }
}

}  // namespace
}  // namespace engine
