// Text layout and idle-frame cost of the UI renderer, with allocation counts and peak memory.
#include <benchmark/benchmark.h>
#include <SDL.h>
#include <sys/resource.h>

#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UIRenderer.h"

namespace {

using namespace engine;

// ru_maxrss is the high-water mark of the whole process, which Linux gives in kilobytes. It never
// falls, so a benchmark that runs later reports at least the peak of those before it.
void PeakMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_rss_MB"] = usage.ru_maxrss / 1024.0;
}

void LoadFonts() {
  // The static initializer runs on the first call only, so each benchmark can call this without
  // loading the fonts again. The flag holds the result of the load and is not checked.
  static bool loaded = [] {
    SetConsoleLogging(false);
    return FontLibrary::Get().LoadConfig(TL_SOURCE_DIR "/content/resources/Fonts/fonts.json");
  }();
  (void)loaded;
}

std::vector<std::string> ChatParagraphs(int count) {
  const char* samples[] = {
      "Are you still awake? I heard <b>something</b> downstairs, near the <color=#FFC857>kitchen door</color>.",
      "응, 나도 들었어. <i>잠깐만</i> 기다려. 불을 켜지 말고 <color=red>조용히</color> 내려와.",
      "今晚特别安静。你锁门了吗？有<color=#6BE3A4CC>人</color>站在窗外，一动不动……「别出声」。",
      "<size=52>Wait.</size> Did you lock it? I can't remember if I did, and the window is open too.",
  };
  std::vector<std::string> out;
  // The samples repeat every four paragraphs, but the number at the end makes each text different:
  // index 5 gives the second sample followed by #5.
  for (int i = 0; i < count; ++i) out.push_back(Format("{0} #{1}", samples[i % 4], i));
  return out;
}

void BM_LayoutChatParagraphs(benchmark::State& state) {
  LoadFonts();
  auto paragraphs = ChatParagraphs(1000);
  TextSettings s;
  s.font = "NotoSansKR-Medium";
  s.fontSize = 44;
  s.lineSpacing = 1.25f;
  TextLayout layout;
  for (auto& p : paragraphs) LayoutText(p, s, 720, 0, layout);  // warm the advance caches
  long lines = 0;
  for (auto _ : state) {
    for (auto& p : paragraphs) {
      LayoutText(p, s, 720, 0, layout);
      lines += static_cast<long>(layout.lines.size());
    }
    // The summed line count depends on every layout, so the compiler has to keep the work.
    benchmark::DoNotOptimize(lines);
  }
  // One iteration lays out 1000 paragraphs, so the rate is paragraphs per second: an iteration of
  // 4 ms would show as 250,000.
  state.counters["paragraphs"] = benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
  PeakMemory(state);
}
BENCHMARK(BM_LayoutChatParagraphs)->Unit(benchmark::kMillisecond);

// With both anchors and the pivot at zero, the anchored position and size delta are simply the
// rectangle's offset and size inside the parent. A null parent makes a root object.
GameObject* Box(GameObject* parent, Rect r) {
  GameObject* o = GameObject::Create("Box", parent);
  o->Transform().SetAnchors({0, 0}, {0, 0});
  o->Transform().SetPivot({0, 0});
  o->Transform().SetAnchoredPosition({r.x, r.y});
  o->Transform().SetSizeDelta({r.width, r.height});
  return o;
}

// A chat-like screen: a masked list of 12 bubbles with text, a title bar and a faded panel.
GameObject* BuildScreen() {
  GameObject* root = Box(nullptr, {0, 0, 1080, 1920});
  root->AddComponent<Image>()->SetColor({0.07f, 0.09f, 0.16f, 1});
  auto title = Box(root, {0, 0, 1080, 150});
  title->AddComponent<Image>()->SetColor({0.11f, 0.14f, 0.25f, 1});
  auto* t = Box(title, {0, 0, 1080, 150})->AddComponent<Text>();
  t->SetText("Chapter 3");
  t->SetFontSize(56);
  t->SetAlignment(TextAnchor::MiddleCenter);
  GameObject* list = Box(root, {0, 150, 1080, 1590});
  list->AddComponent<Mask>();
  auto paragraphs = ChatParagraphs(12);
  for (int i = 0; i < 12; ++i) {
    // Bubbles alternate between x 40 and 280 and start 140 apart, which leaves gaps of 20. The
    // last one spans 1564 to 1684 in a list 1590 high, so the mask has something to cut.
    GameObject* bubble = Box(list, {40.0f + (i % 2) * 240, 24.0f + i * 140, 800, 120});
    bubble->AddComponent<Image>()->SetColor({0.96f, 0.96f, 0.98f, 1});
    // The text is inset by 36 at the sides and 28 above and below: 800 - 72 = 728 and 120 - 56 =
    // 64.
    auto* text = Box(bubble, {36, 28, 728, 64})->AddComponent<Text>();
    text->SetText(paragraphs[i]);
    text->SetFontSize(44);
  }
  GameObject* nav = Box(root, {0, 1740, 1080, 180});
  nav->AddComponent<CanvasGroup>()->SetAlpha(0.8f);
  nav->AddComponent<Image>()->SetColor({0.11f, 0.14f, 0.25f, 1});
  return root;
}

// The screen, drawn a few times so that layouts and textures exist.
struct IdleScreen {
  IdleScreen() {
    LoadFonts();
    // Objects left by an earlier benchmark would otherwise be drawn and counted with this screen.
    Scene::ResetForTests();
    WindowOptions o;
    o.headless = true;
    window.Open(o);
    root = BuildScreen();
    for (int k = 0; k < 3; ++k) renderer.DrawFrame(window);
  }
  // The body of a destructor runs before the members are destroyed, so the scene is torn down
  // while the renderer and window still exist. root must not be used after that.
  ~IdleScreen() { Scene::ResetForTests(); }
  Window window;
  UIRenderer renderer;
  GameObject* root = nullptr;
};

void BM_IdleFrameDraw(benchmark::State& state) {
  IdleScreen screen;
  // Taken after the screen is built and drawn, so only allocations of the measured frames are
  // counted.
  long before = bench::AllocationCount();
  for (auto _ : state) screen.renderer.DrawFrame(screen.window);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  state.counters["draw_calls"] = screen.renderer.Context().DrawCalls();
  PeakMemory(state);
}
BENCHMARK(BM_IdleFrameDraw)->Unit(benchmark::kMicrosecond);

// The whole frame (input, update, routines, tweens, draw) through the frame loop with nothing changing.
void BM_IdleFrameStep(benchmark::State& state) {
  IdleScreen screen;
  // The hook keeps a reference to the local screen, so no frame may be stepped with it after this
  // function returns.
  Runtime::AddHook(FramePhase::Draw, [&] { screen.renderer.DrawFrame(screen.window); });
  // Lets work that only the first frames do finish before the allocation count is read.
  Runtime::StepFrames(3, 1.0 / 60);
  long before = bench::AllocationCount();
  for (auto _ : state) Runtime::Step(1.0 / 60);
  state.counters["allocs_per_frame"] =
      static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(state.iterations());
  PeakMemory(state);
}
BENCHMARK(BM_IdleFrameStep)->Unit(benchmark::kMicrosecond);

// A frame that must draw everything again (what a scrolling or animating frame costs at most here).
void BM_FullRedraw(benchmark::State& state) {
  IdleScreen screen;
  for (auto _ : state) {
    // Without this, the draw would find nothing changed and the loop would measure an idle frame.
    screen.renderer.Invalidate();
    screen.renderer.DrawFrame(screen.window);
  }
  PeakMemory(state);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMicrosecond);

// A surface of w x h filled by fn(x, y) -> 0xAARRGGBB.
template <class Fn>
SDL_Surface* Picture(int w, int h, Fn fn) {
  // The pitch is in bytes and may include padding, so the fill divides it by 4 to step between
  // rows of 32-bit pixels instead of using w.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] = fn(x, y);
  return s;
}

// The chat waiting at a choice: the screen over a scaled picture, and two reply buttons (a gold line round
// a navy gradient, round corners, a label) whose tint pulses. A frame redraws the two buttons' rects; the
// argument 0 draws every command through SDL (no shortcuts, no kept backdrops) for comparison.
void BM_ReplyPulseFrame(benchmark::State& state) {
  IdleScreen screen;
  GameObject* root = screen.root;
  GameObject* backdrop = Box(root, {0, 150, 1080, 1590});
  backdrop->SetSiblingIndex(1);  // over the screen's background, under the list
  Image* picture = backdrop->AddComponent<Image>();
  picture->SetSprite(std::make_shared<Sprite>("picture", Picture(540, 960, [](int x, int y) {
    // The largest values are 539 / 3 = 179 and 959 / 5 = 191, so each fits its 8 bits and does not
    // spill into the next channel.
    return 0xFF000000u | static_cast<uint32_t>((x / 3) << 16 | (y / 5) << 8 | 0x40);
  })));
  picture->SetColor({0.6f, 0.6f, 0.6f, 1});
  auto face = std::make_shared<Sprite>("choice", Picture(120, 120, [](int x, int y) -> uint32_t {
    // dx and dy measure how far a pixel lies outside the middle span 36 to 83, and are 0 within
    // it: x = 10 gives 26, x = 100 gives 17.
    const int dx = x < 36 ? 36 - x : (x >= 84 ? x - 83 : 0), dy = y < 36 ? 36 - y : (y >= 84 ? y - 83 : 0);
    if (dx * dx + dy * dy > 34 * 34) return 0;
    if (y < 2 || y >= 118 || x < 2 || x >= 118) return 0xFFFFC857u;
    return 0xFF000000u | static_cast<uint32_t>((36 - y / 12) << 16 | (48 - y / 10) << 8 | (86 - y / 7));
  }));
  // The border matches the span used above, so slicing keeps the 36-pixel corners unstretched and
  // stretches the 48 pixels between them.
  face->SetBorder(36, 36, 36, 36);
  std::vector<Image*> buttons;
  // The buttons start at 1358 and 1500 and are 125 high, so 17 pixels separate them and their
  // rectangles do not overlap.
  for (int i = 0; i < 2; ++i) {
    GameObject* button = Box(root, {140, 1358.0f + i * 142, 900, 125});
    Image* image = button->AddComponent<Image>();
    image->SetSprite(face);
    image->SetImageType(Image::Type::Sliced);
    auto* label = Box(button, {100, 30, 700, 64})->AddComponent<Text>();
    label->SetText(i ? "What's in the basement?" : "I'll follow the rules!");
    label->SetFontSize(44);
    label->SetAlignment(TextAnchor::MiddleCenter);
    buttons.push_back(image);
  }
  screen.renderer.Context().SetShortcuts(state.range(0) != 0);
  int frame = 0;
  auto pulse = [&] {
    // The level climbs from 0.5 to about 0.98 over 30 frames, then drops back to 0.5. It differs
    // from the previous frame's on every call, so both buttons always need redrawing.
    const float level = 0.5f + 0.5f * static_cast<float>(frame++ % 30) / 30.0f;
    for (Image* b : buttons) b->SetColor({level, level, level, 1});
    screen.renderer.DrawFrame(screen.window);
  };
  // The first draws after adding the picture and buttons stay outside the timing.
  for (int k = 0; k < 4; ++k) pulse();
  int backdrops = 0;
  for (auto _ : state) {
    pulse();
    // Read after each draw and summed, because the value covers only the latest frame; the counter
    // below is the average.
    backdrops += screen.renderer.Context().LastBackdropsUsed();
  }
  state.counters["damage_rects"] = static_cast<double>(screen.renderer.Context().Damage().size());
  state.counters["backdrops_per_frame"] = static_cast<double>(backdrops) / static_cast<double>(state.iterations());
  PeakMemory(state);
}
BENCHMARK(BM_ReplyPulseFrame)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
