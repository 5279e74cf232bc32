// The game binary run headless: scripts, their errors, screenshots, scene dumps and the widget gallery.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "UiTestSupport.h"

namespace engine {
namespace {

constexpr int kBgR = 0x12, kBgG = 0x18, kBgB = 0x29;

struct RunResult {
  int status = -1;
  std::string err;
};

class HeadlessAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A small resources folder of our own: the fonts map, the fade presets and a main scene.
    std::ifstream fonts(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
    std::stringstream ss;
    ss << fonts.rdbuf();
    folder.Write("Resources/Fonts/fonts.json", ss.str());
    folder.Write("Resources/Scenes/Main.json", R"({
      "name": "Main", "rect": {"fill": true},
      "components": [{"type": "Image", "fields": {"color": "#121829"}}],
      "children": [
        {"name": "Panel", "rect": {"anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
                                   "position": [100, 200], "size": [880, 300]},
         "components": [{"type": "Image", "fields": {"color": "#1C2440"}}],
         "children": [
           {"name": "Label", "rect": {"fill": true},
            "components": [{"type": "Text", "fields": {"text": "Hello 안녕 你好", "fontSize": 80,
                                                       "color": "#FFFFFF", "alignment": "MiddleCenter"}}]}]},
        {"name": "Hidden", "active": false}
      ]})");
  }

  RunResult Run(const std::string& args, const std::string& script = "") {
    if (!script.empty()) folder.Write("script.txt", script);
    std::string cmd = "cd '" + folder.Path() + "' && '" TL_BUILD_DIR "/bin/threadlight' --headless --data-dir data" +
                      " --resources Resources " + (script.empty() ? "" : "--script script.txt ") + args +
                      " > out.txt 2> err.txt";
    RunResult r;
    int raw = std::system(cmd.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream err(folder.Path() + "/err.txt");
    std::stringstream ss;
    ss << err.rdbuf();
    r.err = ss.str();
    return r;
  }

  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> LoadPng(const std::string& name) {
    return {IMG_Load((folder.Path() + "/" + name).c_str()), SDL_FreeSurface};
  }

  test::TempFolder folder{"ui-app"};
};

TEST_F(HeadlessAppTest, ScriptErrorsNameTheStepAndFail) {
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\n# fine so far\ntapp 10 10\n", "script.txt:3: unknown step \"tapp\""},
      {"wait soon\n", "script.txt:1: wait needs seconds"},
      {"frames 2\nwaitactive Main/Hidden 0.5\n", "script.txt:2: \"Main/Hidden\" not active after 0.5 s"},
      {"tap Nowhere\n", "script.txt:1: no object \"Nowhere\""},
      {"frames 1\n\ntap Hidden\n", "script.txt:3: \"Hidden\" is not active"},
      {"key Hyper\n", "script.txt:1: unknown key \"Hyper\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    RunResult r = Run("--fixed-dt 0.25", c.script);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
  }
}

TEST_F(HeadlessAppTest, ScreenshotAndDumpShowTheScene) {
  RunResult r = Run("--fixed-dt 0.25",
                    "frames 1\nwait 0.5\ntap Main/Panel/Label\ntap 540 960\nkey Space\n"
                    "waitactive Main/Panel 1\nscreenshot shot.png\ndump scene.json\n");
  ASSERT_EQ(r.status, 0) << r.err;

  auto shot = LoadPng("shot.png");
  ASSERT_TRUE(shot);
  ASSERT_EQ(shot->w, 540);  // the default window; the canvas is drawn at half size
  ASSERT_EQ(shot->h, 960);
  // The label's text is inside the panel (canvas 100..980 × 200..500, window pixels half that), and there
  // is no text outside it.
  int inkLeft = 1 << 20, inkRight = -1, inkTop = 1 << 20, inkBottom = -1;
  for (int y = 0; y < shot->h; ++y)
    for (int x = 0; x < shot->w; ++x) {
      auto p = test::PixelAt(shot.get(), x, y);
      if (p.r < 200) continue;  // only the white text is this bright
      inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
      inkTop = std::min(inkTop, y), inkBottom = std::max(inkBottom, y);
    }
  ASSERT_GE(inkRight, 0) << "no text drawn";
  EXPECT_GE(inkLeft, 50);
  EXPECT_LE(inkRight, 490);
  EXPECT_GE(inkTop, 100);
  EXPECT_LE(inkBottom, 250);
  // Centred in the panel.
  EXPECT_NEAR((inkLeft + inkRight) / 2.0, 270, 12);
  EXPECT_NEAR((inkTop + inkBottom) / 2.0, 175, 16);
  EXPECT_TRUE(test::Near(test::PixelAt(shot.get(), 60, 110), 0x1C, 0x24, 0x40));
  EXPECT_TRUE(test::Near(test::PixelAt(shot.get(), 20, 700), kBgR, kBgG, kBgB));

  std::ifstream in(folder.Path() + "/scene.json");
  auto dump = nlohmann::json::parse(in);
  // frames 1 (one frame), wait 0.5 at 0.25 s per frame (two), taps and key (three), waitactive (one),
  // screenshot (one): the dump is made in the ninth frame.
  EXPECT_EQ(dump["frame"].get<int>(), 9);
  bool sawLabel = false, sawHidden = false;
  for (const auto& o : dump["objects"]) {
    if (o["path"] == "Main/Panel/Label") {
      sawLabel = true;
      EXPECT_EQ(o["text"], "Hello 안녕 你好");
      EXPECT_EQ(o["rect"], nlohmann::json::parse("[100.0, 200.0, 880.0, 300.0]"));
      EXPECT_TRUE(o["activeInHierarchy"].get<bool>());
    }
    if (o["path"] == "Main/Hidden") {
      sawHidden = true;
      EXPECT_FALSE(o["active"].get<bool>());
    }
  }
  EXPECT_TRUE(sawLabel);
  EXPECT_TRUE(sawHidden);
}

TEST_F(HeadlessAppTest, BadArgumentsFailAndAnEmptyRunWritesItsLog) {
  EXPECT_NE(Run("--safe-area 1,2").status, 0);
  EXPECT_NE(Run("--window 12").status, 0);
  EXPECT_NE(Run("--no-such-flag").status, 0);
  RunResult r = Run("--frames 3 --safe-area 0,88,0,34 --screenshot end.png");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(LoadPng("end.png"));
  std::ifstream log(folder.Path() + "/data/threadlight.log");
  EXPECT_TRUE(log.good());
}

TEST_F(HeadlessAppTest, GalleryAtTwoPortraitSizes) {
  struct Size {
    int w, h;
  };
  for (Size size : {Size{540, 960}, Size{720, 1560}}) {
    SCOPED_TRACE(size.w);
    std::string name = "gallery-" + std::to_string(size.w) + ".png";
    RunResult r = Run("--gallery --frames 3 --window " + std::to_string(size.w) + "x" + std::to_string(size.h) +
                      " --screenshot " + name);
    ASSERT_EQ(r.status, 0) << r.err;
    auto shot = LoadPng(name);
    ASSERT_TRUE(shot);
    // Also kept beside the build for a person to look at.
    IMG_SavePNG(shot.get(), (std::string(TL_BUILD_DIR) + "/test-tmp/" + name).c_str());
    float scale = size.w / 1080.0f;
    float top = (size.h - 1920 * scale) / 2;
    auto at = [&](float cx, float cy) {
      return test::PixelAt(shot.get(), static_cast<int>(cx * scale), static_cast<int>(top + cy * scale));
    };
    // Title bar colour beside the centred title, and bright title text in the middle of the bar.
    EXPECT_TRUE(test::Near(at(40, 75), 0x1C, 0x24, 0x40));
    int bright = 0;
    for (int x = 300; x < 780; ++x)
      for (int y = 40; y < 110; ++y) bright += at(static_cast<float>(x), static_cast<float>(y)).r > 180;
    EXPECT_GT(bright, 200);
    // The left bubble is light, the right one blue, the primary button the accent colour.
    EXPECT_TRUE(test::Near(at(60, 840), 0xF4, 0xF6, 0xFB, 6));
    EXPECT_TRUE(test::Near(at(1020, 1060), 0x8F, 0xA8, 0xFF, 6));
    EXPECT_TRUE(test::Near(at(60, 1110), 0xFF, 0xC8, 0x57, 6));
    // The list shows its first cells (card colour) inside the masked area, not past its bottom.
    EXPECT_TRUE(test::Near(at(200, 1525), 0x22, 0x2C, 0x4E, 6));
    if (top > 2) {
      auto bar = test::PixelAt(shot.get(), size.w / 2, static_cast<int>(top / 2));
      EXPECT_TRUE(test::Near(bar, 0, 0, 0));  // letterbox
    }
  }
}


TEST_F(HeadlessAppTest, TappingTheGalleryFadeButtonFadesOutAndBackIn) {
  RunResult r = Run("--gallery --fixed-dt 0.02",
                    "frames 2\nscreenshot before.png\ntap FadeButton\nframes 10\nscreenshot mid.png\n"
                    "wait 1.5\nscreenshot after.png\n");
  ASSERT_EQ(r.status, 0) << r.err;
  auto before = LoadPng("before.png"), mid = LoadPng("mid.png"), after = LoadPng("after.png");
  ASSERT_TRUE(before && mid && after);
  // A point of the title bar: dimmed part-way through the fade-out, whole again once it has faded in.
  auto sum = [](test::Rgba p) { return p.r + p.g + p.b; };
  int normal = sum(test::PixelAt(before.get(), 20, 37));
  int dimmed = sum(test::PixelAt(mid.get(), 20, 37));
  EXPECT_LT(dimmed, normal * 0.8);
  EXPECT_GT(dimmed, 0);
  EXPECT_NEAR(sum(test::PixelAt(after.get(), 20, 37)), normal, 3);
}

}  // namespace
}  // namespace engine
