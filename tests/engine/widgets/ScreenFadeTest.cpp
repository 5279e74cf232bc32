// Fade presets, the coverage of the effect layers, the timing of fades and what is drawn.
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "engine/base/Log.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ScreenFade.h"

namespace fs = std::filesystem;
using engine::FadeColorMode;
using engine::FadeEffect;
using engine::ScreenFade;
using engine::ScreenFadePreset;

namespace {

// A preset that fails to parse marks the test as failed and yields a default one, so the caller
// can go on without checking for an empty result.
ScreenFadePreset Parse(const std::string& json) {
  auto preset = ScreenFadePreset::Parse(json, "preset");
  EXPECT_TRUE(preset) << json;
  return preset ? *preset : ScreenFadePreset{};
}

// Whatever the effect, its softness or the colour mode, a fade must start with nothing covered and
// end with everything covered. This includes a preset without layers and one whose single layer is
// disabled. Otherwise a fade would begin with a jump or leave parts of the picture showing at its
// end.
TEST(ScreenFadePresetTest, EveryEffectIsClearAtStartAndCoveredAtEnd) {
  const std::string presets[] = {
      R"({"colorMode": "off", "layers": [{"effect": "dissolve", "params": {"softness": 0.0}}]})",
      R"({"colorMode": "off", "layers": [{"effect": "dissolve", "params": {"softness": 1.0, "seed": 7}}]})",
      R"({"colorMode": "off", "layers": [{"effect": "wipe", "params": {"direction": "down", "softness": 0.15}}]})",
      R"({"colorMode": "off", "layers": [{"effect": "wipe", "params": {"angle": 35}}]})",
      R"({"colorMode": "off", "layers": [{"effect": "radial", "params": {"centerX": 0.2, "centerY": 0.9}}]})",
      R"({"colorMode": "off", "layers": [{"effect": "radial", "params": {"invert": 1, "softness": 0}}]})",
      R"({"colorMode": "off", "layers": []})",
      R"({"colorMode": "secondHalf", "layers": [{"enabled": false, "effect": "wipe"}]})",
  };
  for (const auto& json : presets) {
    const ScreenFadePreset preset = Parse(json);
    // 0.125 is exact in binary, so the loop reaches 1.0 precisely and both edges are tested: 9 by
    // 9 points for each preset.
    for (float u = 0.0f; u <= 1.0f; u += 0.125f) {
      for (float v = 0.0f; v <= 1.0f; v += 0.125f) {
        ASSERT_FLOAT_EQ(preset.Coverage(u, v, 0.0f, 0.5625f), 0.0f) << json << " at " << u << "," << v;
        ASSERT_FLOAT_EQ(preset.Coverage(u, v, 1.0f, 0.5625f), 1.0f) << json << " at " << u << "," << v;
        float last = 0.0f;
        for (float p = 0.05f; p < 1.0f; p += 0.05f) {
          const float c = preset.Coverage(u, v, p, 0.5625f);
          // Coverage at a point may stand still but must not fall as the fade goes on, which would
          // look like flicker. The tiny allowance absorbs float rounding.
          ASSERT_GE(c + 1e-6f, last) << json << " shrinks at p=" << p;
          last = c;
        }
      }
    }
  }
}

TEST(ScreenFadePresetTest, EffectsCoverTheScreenInTheirOrder) {
  const auto wipeDown = Parse(R"({"colorMode": "off", "layers": [{"effect": "wipe",
      "params": {"direction": "down", "softness": 0.0}}]})");
  // At half progress a hard downward wipe has covered the upper half: v 0.1 is done and v 0.9 is
  // untouched, so v grows downward. The direction names where the edge travels to, which is why
  // the leftward wipe below starts with the right side.
  EXPECT_EQ(wipeDown.Coverage(0.5f, 0.1f, 0.5f, 1.0f), 1.0f);
  EXPECT_EQ(wipeDown.Coverage(0.5f, 0.9f, 0.5f, 1.0f), 0.0f);
  const auto wipeLeft = Parse(R"({"colorMode": "off", "layers": [{"effect": "wipe",
      "params": {"direction": "left", "softness": 0.0}}]})");
  EXPECT_EQ(wipeLeft.Coverage(0.9f, 0.5f, 0.5f, 1.0f), 1.0f);
  EXPECT_EQ(wipeLeft.Coverage(0.1f, 0.5f, 0.5f, 1.0f), 0.0f);

  const auto radial = Parse(R"({"colorMode": "off", "layers": [{"effect": "radial",
      "params": {"softness": 0.0}}]})");
  // With no centre given the circle grows from the middle, so the centre is covered early and the
  // corner is still free at 0.3.
  EXPECT_EQ(radial.Coverage(0.5f, 0.5f, 0.3f, 0.5625f), 1.0f);
  EXPECT_EQ(radial.Coverage(0.0f, 0.0f, 0.3f, 0.5625f), 0.0f);

  // A hard dissolve covers about the share of cells that the progress says.
  const auto dissolve = Parse(R"({"colorMode": "off", "layers": [{"effect": "dissolve",
      "params": {"softness": 0.0, "cellSize": 0.01}}]})");
  // Samples a 100 by 100 grid at the middle of each cell of size 0.01, since a point on a border
  // could fall to either neighbour. The order of the cells is scattered, so the share comes near
  // 0.3 without matching it.
  int covered = 0, total = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 100; ++x, ++total) covered += dissolve.Coverage((x + 0.5f) / 100, (y + 0.5f) / 100, 0.3f, 1.0f) > 0.5f;
  EXPECT_NEAR(static_cast<double>(covered) / total, 0.3, 0.05);

  // The colour modes beside a layer that has not reached the point yet.
  const std::string layer = R"("layers": [{"effect": "wipe", "params": {"direction": "down", "softness": 0}}])";
  // At v 0.9 the wipe has not arrived at progress 0.4, so what remains is the colour mode's own
  // part. "solid" follows the progress and gives 0.4. "secondHalf" stays at 0 up to the middle and
  // then runs at double speed: at 0.75 it is (0.75 - 0.5) * 2 = 0.5.
  EXPECT_FLOAT_EQ(Parse(R"({"colorMode": "solid", )" + layer + "}").Coverage(0.5f, 0.9f, 0.4f, 1.0f), 0.4f);
  EXPECT_FLOAT_EQ(Parse(R"({"colorMode": "secondHalf", )" + layer + "}").Coverage(0.5f, 0.9f, 0.4f, 1.0f), 0.0f);
  EXPECT_FLOAT_EQ(Parse(R"({"colorMode": "secondHalf", )" + layer + "}").Coverage(0.5f, 0.95f, 0.75f, 1.0f), 0.5f);
}

TEST(ScreenFadePresetTest, ParsesFieldsAndNamesWhatIsWrong) {
  engine::LogCapture log;
  // One preset mixes good and bad fields. A fault is logged with its layer's position and costs
  // that field alone, while the rest of the preset is kept.
  const auto p = Parse(R"({"duration": 1.5, "colorMode": "solid", "color": [1, 0, 0],
    "layers": [{"effect": "wipe", "params": {"direction": "up", "softness": 0.2}},
               {"enabled": false, "effect": "spiral"},
               {"effect": 2, "params": {"centerX": "left"}},
               {"effect": "dissolve"}]})");
  EXPECT_FLOAT_EQ(p.duration, 1.5f);
  EXPECT_EQ(p.colorMode, FadeColorMode::Solid);
  EXPECT_FLOAT_EQ(p.color.r, 1.0f);
  // The colour was given with three parts, so alpha falls back to fully opaque.
  EXPECT_FLOAT_EQ(p.color.a, 1.0f);
  // The fourth layer is dropped with a message, while the one with the unknown effect keeps its
  // place. The check stops the test here if the count is wrong, because the lines below index into
  // the list.
  ASSERT_EQ(p.layers.size(), 3u);
  EXPECT_EQ(p.layers[0].effect, FadeEffect::Wipe);
  // The named direction is stored as an angle, and "up" is 270. The 0 passed here is the fallback
  // for a missing parameter, so getting 270 proves that it was set.
  EXPECT_FLOAT_EQ(p.layers[0].Param("angle", 0), 270.0f);
  EXPECT_FLOAT_EQ(p.layers[0].Param("softness", 0), 0.2f);
  EXPECT_FALSE(p.layers[1].enabled);
  EXPECT_EQ(p.layers[2].effect, FadeEffect::Radial);  // by index
  EXPECT_TRUE(log.Contains("layers[1] names the unknown effect 'spiral'"));
  EXPECT_TRUE(log.Contains("layers[2]: parameter centerX is not a number"));
  EXPECT_TRUE(log.Contains("more than 3 layers"));
  // Text that is not JSON at all gives no preset, unlike the faulty fields above. The second
  // argument appears in the message to say where the text came from.
  EXPECT_FALSE(ScreenFadePreset::Parse("{oops", "Transition Data/9.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Transition Data/9.json: the fade preset is not a JSON object"));
}

TEST(ScreenFadePresetTest, FolderOrderIsNumericAndABrokenFileKeepsItsPlace) {
  // The process id in the name keeps test runs at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("tl_fade_presets_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the folder is read.
  auto write = [&](const std::string& name, const std::string& text) { std::ofstream(dir / name) << text; };
  write("0.json", R"({"duration": 0.1})");
  write("1.json", "not json");
  write("2.json", R"({"duration": 0.2})");
  // Sorted as text, 10.json would come between 1.json and 2.json. Its duration of 1.0 must turn up
  // last.
  write("10.json", R"({"duration": 1.0})");
  write("notes.txt", "ignored");
  engine::LogCapture log;
  const auto presets = ScreenFadePreset::LoadFolder(dir.string());
  ASSERT_EQ(presets.size(), 4u);
  EXPECT_FLOAT_EQ(presets[0].duration, 0.1f);
  // The broken file fills its slot with a default preset. Presets are chosen by index, so leaving
  // it out would shift every later one by a place.
  EXPECT_FLOAT_EQ(presets[1].duration, ScreenFadePreset{}.duration);
  EXPECT_FLOAT_EQ(presets[2].duration, 0.2f);
  EXPECT_FLOAT_EQ(presets[3].duration, 1.0f);
  EXPECT_TRUE(log.Contains("1.json: the fade preset is not a JSON object"));
  fs::remove_all(dir);

  // Also loads the project's own preset folder, which catches a folder that was moved or emptied.
  const auto shipped = ScreenFadePreset::LoadFolder(TL_SOURCE_DIR "/content/resources/Transition Data");
  EXPECT_GE(shipped.size(), 1u);
}

TEST(ScreenFadePresetTest, AFileThatCannotBeReadIsLoggedAndRefused) {
  engine::LogCapture log;
  EXPECT_FALSE(ScreenFadePreset::LoadFile(TL_BUILD_DIR "/no-such-folder/1.json"));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the fade preset cannot be read"));
}

class ScreenFadeTest : public ::testing::Test {
 protected:
  // ScreenFade is a single shared object, so it is reset before and after each test. Preset 0 is
  // red and takes 0.5 s. Preset 1 is blue, takes 2 s and is a hard downward wipe with the colour
  // mode off, which makes its coverage at any pixel easy to predict.
  void SetUp() override {
    ScreenFade::ResetForTests();
    fade().SetPresets({Parse(R"({"duration": 0.5, "color": [1, 0, 0, 1]})"),
                       Parse(R"({"duration": 2.0, "color": [0, 0, 1, 1], "colorMode": "off",
                                 "layers": [{"effect": "wipe", "params": {"direction": "down", "softness": 0}}]})")});
  }
  void TearDown() override { ScreenFade::ResetForTests(); }
  static ScreenFade& fade() { return ScreenFade::Get(); }
  // Advances the fade by n updates of dt seconds without drawing, so the timing tests need no
  // renderer.
  static void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) fade().Update(dt);
  }
};

TEST_F(ScreenFadeTest, CompletionRunsOnceWhenTheDurationHasPassed) {
  ASSERT_TRUE(fade().ApplyPreset(0, true));
  int done = 0;
  fade().FadeOut([&] { ++done; });
  // Four steps of 0.1 s out of 0.5 s give a progress of 0.8, and the fifth completes the fade. The
  // ten further updates must neither run the callback again nor push the progress past 1.
  Frames(4, 0.1f);
  EXPECT_EQ(done, 0);
  EXPECT_NEAR(fade().Progress(), 0.8f, 1e-5f);
  EXPECT_TRUE(fade().IsFading());
  Frames(1, 0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_FALSE(fade().IsFading());
  Frames(10, 0.1f);
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(fade().Progress(), 1.0f);
}

TEST_F(ScreenFadeTest, DurationOverridesThePresets) {
  ASSERT_TRUE(fade().ApplyPreset(1, true));
  // Set after the preset, 0.3 s takes the place of the preset's 2 s, so the fade is done after
  // three updates of 0.1 s.
  fade().SetDuration(0.3f);
  bool done = false;
  fade().FadeOut([&] { done = true; });
  Frames(2, 0.1f);
  EXPECT_FALSE(done);
  Frames(1, 0.1f);
  EXPECT_TRUE(done);
  EXPECT_FALSE(fade().ApplyPreset(7, true));
  EXPECT_FLOAT_EQ(fade().Duration(), 0.3f);  // an unknown preset changes nothing
}

TEST_F(ScreenFadeTest, OutThenInKeepsTheColourFadedTo) {
  ASSERT_TRUE(fade().ApplyPreset(0, true));
  bool inDone = false;
  // The completion starts the next fade while the update that finished the first is still running.
  // That update must not wipe out the newly set fade or its callback when it returns.
  fade().FadeOut([&] {
    // Chained from the completion, as callers do.
    fade().ApplyPreset(1, false);
    fade().SetDuration(0.2f);
    fade().FadeIn([&] { inDone = true; });
  });
  Frames(5, 0.1f);
  // The fifth frame ended the fade out and began the fade in, so a fade is running again without a
  // gap between them.
  EXPECT_TRUE(fade().IsFading());
  // Preset 1 is blue, yet the colour stays red because it was applied with false. A switch to blue
  // at full coverage would be a visible jump.
  EXPECT_FLOAT_EQ(fade().Look().color.r, 1.0f);
  EXPECT_FLOAT_EQ(fade().Look().color.b, 0.0f);
  // The fade in starts its own count with this frame. 0.2 s needs two frames of 0.1 s, so the
  // frame that finished the fade out gave it no time.
  Frames(1, 0.1f);
  EXPECT_FALSE(inDone);
  Frames(1, 0.1f);
  EXPECT_TRUE(inDone);
  EXPECT_FLOAT_EQ(fade().Progress(), 0.0f);
  EXPECT_FALSE(fade().Covers());
}

TEST_F(ScreenFadeTest, ZeroDurationCompletesOnTheNextUpdate) {
  fade().SetDuration(0.0f);
  bool done = false;
  fade().FadeOut([&] { done = true; });
  // Even with no duration the callback does not run inside FadeOut, so a caller can finish its own
  // setup first. The next update completes the fade although its time step is 0 too.
  EXPECT_FALSE(done);
  fade().Update(0.0f);
  EXPECT_TRUE(done);
  EXPECT_FLOAT_EQ(fade().Progress(), 1.0f);
}

TEST_F(ScreenFadeTest, DrawsTheWipeOverThePicture) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 90, 160, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_TRUE(surface);
  SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
  ASSERT_TRUE(renderer);
  // The pitch is the length of a row in bytes, so dividing by the four bytes of a pixel gives the
  // index into the 32-bit array. The top byte, alpha, is masked off before comparing.
  auto pixel = [&](int x, int y) {
    SDL_LockSurface(surface);
    const uint32_t p = static_cast<uint32_t*>(surface->pixels)[y * surface->pitch / 4 + x];
    SDL_UnlockSurface(surface);
    return p & 0xffffffu;
  };
  // Each frame is cleared to green first, so green left in a pixel means the fade did not cover
  // it, and blue means that it did.
  auto frame = [&] {
    SDL_SetRenderDrawColor(renderer, 0, 255, 0, 255);
    SDL_RenderClear(renderer);
    fade().Draw(renderer, SDL_Rect{0, 0, 90, 160});
    SDL_RenderPresent(renderer);
  };
  frame();
  EXPECT_EQ(pixel(45, 80), 0x00ff00u);  // clear: nothing drawn

  ASSERT_TRUE(fade().ApplyPreset(1, true));
  fade().FadeOut();
  Frames(10, 0.1f);  // half of 2 s
  frame();
  // At half progress row 10 of 160 is behind the wipe's edge and fully blue, while row 150 is
  // still ahead of it. For the latter the test asks for no blue and more than half green instead
  // of an exact value.
  EXPECT_EQ(pixel(45, 10), 0x0000ffu);
  EXPECT_EQ(pixel(45, 150) & 0x0000ffu, 0u);
  EXPECT_GT(pixel(45, 150) & 0x00ff00u, 0x008000u);

  // Ten more steps bring the 2 s to an end, and the row that was free before is now covered as
  // well.
  Frames(10, 0.1f);
  frame();
  EXPECT_EQ(pixel(45, 150), 0x0000ffu);
  ScreenFade::ResetForTests();  // its texture belongs to the renderer: released first
  SDL_DestroyRenderer(renderer);
  SDL_FreeSurface(surface);
}

// The window's renderer replaced mid-fade (closed and opened again) takes the fade's texture with it: the
// fade makes a new one for the new renderer instead of drawing, or later destroying, the one that is gone (a
// read of freed memory inside SDL, which memcheck shows when this test runs under valgrind).
TEST_F(ScreenFadeTest, AFadeIsDrawnAgainAfterTheWindowsRendererIsReplaced) {
  // The headless window creates and drops its renderer on Open and Close, which is how the test
  // swaps the renderer under a running fade.
  engine::Window window;
  engine::WindowOptions options;
  options.headless = true;
  options.width = 90;
  options.height = 160;
  ASSERT_TRUE(window.Open(options));
  // Draws the fade and reads back the pixel at column 45 of row 10, near the top. The value is
  // copied out before the surface is freed, since the caller owns what ReadPixels returns.
  auto topPixel = [&] {
    window.BeginFrame();
    fade().Draw(window.Renderer(), SDL_Rect{0, 0, 90, 160});
    SDL_Surface* s = window.ReadPixels();
    const uint32_t p = static_cast<uint32_t*>(s->pixels)[10 * s->pitch / 4 + 45] & 0xffffffu;
    SDL_FreeSurface(s);
    return p;
  };
  ASSERT_TRUE(fade().ApplyPreset(1, true));
  fade().FadeOut();
  Frames(10, 0.1f);  // half of the wipe: the top is covered
  EXPECT_EQ(topPixel(), 0x0000ffu);
  // The green picture is kept as a surface, which belongs to no renderer, so it can be turned into
  // a new texture after each reopening.
  SDL_Surface* green = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(green, nullptr, 0xff00ff00u);
  // The second round replaces a renderer for which the fade had already rebuilt its texture once,
  // so recovery has to work repeatedly. No update runs in between, which holds the progress at
  // half and keeps the expected pixel blue.
  for (int reopen = 0; reopen < 2; ++reopen) {
    SCOPED_TRACE(reopen + 1);
    window.Close();
    ASSERT_TRUE(window.Open(options));
    // A texture made at once may get the memory of the fade's old one: it must stay the picture's own.
    SDL_Texture* picture = SDL_CreateTextureFromSurface(window.Renderer(), green);
    ASSERT_TRUE(picture);
    EXPECT_EQ(topPixel(), 0x0000ffu);
    window.BeginFrame();
    // Null rectangles stretch the small picture over the whole target, so the middle pixel read
    // below must be green. Blue there would mean that the fade wrote into the picture's texture.
    ASSERT_EQ(SDL_RenderCopy(window.Renderer(), picture, nullptr, nullptr), 0) << SDL_GetError();
    SDL_Surface* s = window.ReadPixels();
    EXPECT_EQ(static_cast<uint32_t*>(s->pixels)[80 * s->pitch / 4 + 45] & 0xffffffu, 0x00ff00u);
    SDL_FreeSurface(s);
  }
  SDL_FreeSurface(green);
  // The order is the reverse of the drawing test above: here the renderer goes first and the fade
  // is reset afterwards, so the reset meets a texture that no longer exists. The picture needs no
  // call of its own, as SDL frees a renderer's textures along with it.
  window.Close();
  ScreenFade::ResetForTests();  // the texture went with the renderer: not destroyed again
}

}  // namespace
