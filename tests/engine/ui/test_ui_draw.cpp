// Drawing through the headless software renderer: nine-slice, fills, masks, group alpha, order, text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "UiTestSupport.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/Text.h"

namespace engine {
namespace {

using test::Near;
using test::PixelAt;

// The app background of an empty canvas.
constexpr int kBgR = 0x12, kBgG = 0x18, kBgB = 0x29;

GameObject* Box(const char* name, GameObject* parent, Rect r) {
  GameObject* o = GameObject::Create(name, parent);
  auto& t = o->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetAnchoredPosition({r.x, r.y});
  t.SetSizeDelta({r.width, r.height});
  return o;
}

Image* Solid(GameObject* o, Color c) {
  auto* image = o->AddComponent<Image>();
  image->SetColor(c);
  return image;
}

class DrawTest : public ::testing::Test {
 protected:
  test::UiFixture ui;
};

TEST_F(DrawTest, NineSliceKeepsCornersAndStretchesTheRest) {
  // 30 × 30: 10-pixel red corners, green edges, blue centre.
  SDL_Surface* s = test::MakeSurface(30, 30, [](int x, int y) -> uint32_t {
    bool edgeX = x < 10 || x >= 20, edgeY = y < 10 || y >= 20;
    if (edgeX && edgeY) return 0xFF0000FF;
    if (edgeX || edgeY) return 0x00FF00FF;
    return 0x0000FFFF;
  });
  auto sprite = std::make_shared<Sprite>("panel", s);
  sprite->SetBorder(10, 10, 10, 10);
  auto* image = Solid(Box("Panel", nullptr, {100, 100, 400, 160}), Color::White());
  image->SetSprite(sprite);
  image->SetImageType(Image::Type::Sliced);
  // A rect smaller than the borders shrinks the corners with it, and nothing spills out.
  auto* small = Solid(Box("Small", nullptr, {600, 100, 10, 10}), Color::White());
  small->SetSprite(sprite);
  small->SetImageType(Image::Type::Sliced);

  auto frame = ui.Frame();
  struct Probe {
    int x, y, r, g, b;
  };
  const Probe probes[] = {
      {102, 102, 255, 0, 0}, {108, 108, 255, 0, 0}, {497, 102, 255, 0, 0}, {102, 257, 255, 0, 0},
      {497, 257, 255, 0, 0},                            // corners are 10 canvas pixels, as drawn in the sprite
      {115, 104, 0, 255, 0}, {300, 104, 0, 255, 0},  // top edge stretched
      {104, 180, 0, 255, 0}, {495, 180, 0, 255, 0},  // side edges
      {300, 180, 0, 0, 255}, {120, 120, 0, 0, 255},  // centre
      {98, 180, kBgR, kBgG, kBgB}, {502, 180, kBgR, kBgG, kBgB},
      {601, 101, 255, 0, 0}, {608, 108, 255, 0, 0}, {611, 105, kBgR, kBgG, kBgB},
  };
  for (const auto& p : probes) {
    SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
    auto px = PixelAt(frame.get(), p.x, p.y);
    EXPECT_TRUE(Near(px, p.r, p.g, p.b, 8)) << px.r << " " << px.g << " " << px.b;
  }
}

TEST_F(DrawTest, FilledImagesShowTheirShare) {
  SDL_Surface* s = test::MakeSurface(20, 20, [](int, int) -> uint32_t { return 0xFFFFFFFF; });
  auto sprite = std::make_shared<Sprite>("white", s);
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    int insideX, insideY, outsideX, outsideY;  // offsets in a 200 × 200 rect
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.25f, 20, 100, 100, 100},  // from the left
      {FillMethod::Horizontal, 1, 0.25f, 180, 100, 100, 100},  // from the right
      {FillMethod::Vertical, 0, 0.5f, 100, 150, 100, 50},      // from the bottom
      {FillMethod::Radial360, 0, 0.25f, 150, 50, 50, 150},     // clockwise from the top: the upper right
  };
  int column = 0;
  std::vector<std::pair<int, int>> origins;
  for (const auto& c : cases) {
    auto* image = Solid(Box("Fill", nullptr, {40.0f + column * 250.0f, 100, 200, 200}), Color::White());
    image->SetSprite(sprite);
    image->SetImageType(Image::Type::Filled);
    image->SetFillMethod(c.method);
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    origins.push_back({40 + column * 250, 100});
    ++column;
  }
  auto frame = ui.Frame();
  for (size_t k = 0; k < std::size(cases); ++k) {
    SCOPED_TRACE(k);
    const auto& c = cases[k];
    auto [ox, oy] = origins[k];
    EXPECT_TRUE(Near(PixelAt(frame.get(), ox + c.insideX, oy + c.insideY), 255, 255, 255));
    EXPECT_TRUE(Near(PixelAt(frame.get(), ox + c.outsideX, oy + c.outsideY), kBgR, kBgG, kBgB));
  }
}

TEST_F(DrawTest, NestedMasksIntersect) {
  GameObject* outer = Box("Outer", nullptr, {100, 100, 400, 400});
  outer->AddComponent<Mask>()->SetShowMaskGraphic(false);
  Solid(outer, Color(0, 1, 0));  // hidden: showMaskGraphic is off
  GameObject* inner = Box("Inner", outer, {200, 200, 400, 400});  // canvas 300..700
  inner->AddComponent<Mask>();
  GameObject* fill = Box("Fill", inner, {-300, -300, 1080, 1920});
  Solid(fill, Color(1, 0, 0));
  GameObject* sibling = Box("Sibling", outer, {-50, 0, 100, 100});  // only the outer mask: canvas 50..150
  Solid(sibling, Color(0, 0, 1));

  auto frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 350, 350), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 495, 495), 255, 0, 0));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 505, 400), kBgR, kBgG, kBgB));  // outside the outer mask
  EXPECT_TRUE(Near(PixelAt(frame.get(), 250, 250), kBgR, kBgG, kBgB));  // outside the inner mask
  EXPECT_TRUE(Near(PixelAt(frame.get(), 120, 120), 0, 0, 255));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 60, 120), kBgR, kBgG, kBgB));
}

TEST_F(DrawTest, GroupAlphaMultipliesDownAndOrderFollowsSiblings) {
  GameObject* panel = Box("Panel", nullptr, {0, 0, 1080, 600});
  panel->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  GameObject* inner = Box("Inner", panel, {0, 0, 1080, 300});
  inner->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
  Solid(Box("White", inner, {0, 0, 200, 200}), Color::White());
  Solid(Box("HalfGroup", panel, {300, 0, 200, 200}), Color::White());
  GameObject* own = Box("Own", panel, {600, 0, 200, 200});
  own->AddComponent<CanvasGroup>()->SetAlpha(1.0f);
  own->GetComponent<CanvasGroup>()->SetIgnoreParentGroups(true);
  Solid(own, Color::White());

  GameObject* a = Box("A", nullptr, {100, 1000, 300, 300});
  Solid(a, Color(1, 0, 0));
  GameObject* b = Box("B", nullptr, {200, 1100, 300, 300});
  Solid(b, Color(0, 0, 1));

  auto blend = [](int bg, float alpha) { return static_cast<int>(bg + (255 - bg) * alpha + 0.5f); };
  auto frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 100, 100), blend(kBgR, 0.25f), blend(kBgG, 0.25f), blend(kBgB, 0.25f)));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 400, 100), blend(kBgR, 0.5f), blend(kBgG, 0.5f), blend(kBgB, 0.5f)));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 700, 100), 255, 255, 255));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 300, 1200), 0, 0, 255));  // the later sibling is on top

  b->SetAsFirstSibling();
  frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 300, 1200), 255, 0, 0));

  // A group at alpha 0 hides everything below it.
  panel->GetComponent<CanvasGroup>()->SetAlpha(0.0f);
  frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 700, 100), kBgR, kBgG, kBgB));
}

// The extent of pixels that differ from the background inside a region.
struct Ink {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool Any() const { return right >= 0; }
};
Ink FindInk(SDL_Surface* s, Rect region) {
  Ink ink;
  for (int y = static_cast<int>(region.y); y < region.y + region.height; ++y)
    for (int x = static_cast<int>(region.x); x < region.x + region.width; ++x) {
      if (Near(PixelAt(s, x, y), kBgR, kBgG, kBgB, 24)) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
    }
  return ink;
}

TEST_F(DrawTest, DrawnTextStaysInsideItsPreferredSize) {
  struct Case {
    const char* font;
    std::string text;
    int wrapWidth;  // 0: one line at the preferred width
  };
  const std::vector<Case> cases = {
      {"NotoSansKR-Medium", "Hello jumpy <b>world</b>", 0},
      {"NotoSansKR-Medium", "오늘 밤은 조용하네요. 문을 잠갔나요?", 420},
      {"NotoSansSC-Medium", "我们今天去公园，好吗？明天见", 420},
      {"NotoSansKR-Medium", "A <size=70>big</size> and <i>slanted</i> line that wraps", 500},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Scene::ResetForTests();
    GameObject* o = Box("Label", nullptr, {100, 100, 10, 10});
    auto* text = o->AddComponent<Text>();
    text->SetFontName(c.font);
    text->SetFontSize(44);
    text->SetText(c.text);
    float width = c.wrapWidth > 0 ? static_cast<float>(c.wrapWidth) : text->PreferredWidth();
    float height = text->PreferredHeight(width);
    o->Transform().SetSizeDelta({width, height});
    ASSERT_GT(width, 0);
    ASSERT_GT(height, 0);
    if (c.wrapWidth > 0) {
      EXPECT_GT(text->Layout().lines.size(), 1u);
    }

    auto frame = ui.Frame();
    Ink ink = FindInk(frame.get(), {60, 60, width + 80, height + 80});
    ASSERT_TRUE(ink.Any());
    // Nothing outside the measured box, and the box is not loose: the ink reaches near its far edges.
    EXPECT_GE(ink.left, 100);
    EXPECT_GE(ink.top, 100);
    EXPECT_LE(ink.right, 100 + width);
    EXPECT_LE(ink.bottom, 100 + height);
    int widest = 0;
    for (const auto& line : text->Layout().lines) widest = std::max(widest, line.width);
    EXPECT_GE(ink.right, 100 + widest - 6);
    EXPECT_GE(ink.bottom, 100 + height - 0.3f * 44);
  }
}

TEST_F(DrawTest, MissingFontDrawsNothingAndLogsOnce) {
  LogCapture log;
  GameObject* o = Box("Label", nullptr, {100, 100, 600, 200});
  auto* text = o->AddComponent<Text>();
  text->SetFontName("NoSuchFont-Bold");
  text->SetText("invisible");
  for (int k = 0; k < 3; ++k) {
    auto frame = ui.Frame();
    EXPECT_FALSE(FindInk(frame.get(), {80, 80, 640, 240}).Any());
  }
  EXPECT_TRUE(text->FontMissing());
  EXPECT_EQ(log.Count("NoSuchFont-Bold"), 1u);

  // Switching to a font that exists draws again.
  text->SetFontName("NotoSansKR-Medium");
  auto frame = ui.Frame();
  EXPECT_TRUE(FindInk(frame.get(), {80, 80, 640, 240}).Any());
}

TEST_F(DrawTest, CanvasLetterboxesIntoWiderWindows) {
  Canvas canvas;
  canvas.SetOutputSize(720, 1560);
  EXPECT_FLOAT_EQ(canvas.Scale(), 720.0f / 1080.0f);
  EXPECT_FLOAT_EQ(canvas.OffsetX(), 0.0f);
  EXPECT_FLOAT_EQ(canvas.OffsetY(), (1560 - 1920 * canvas.Scale()) / 2);
  EXPECT_FLOAT_EQ(canvas.ToCanvasY(canvas.ToOutputY(700)), 700);
  canvas.SetOutputSize(1600, 960);  // landscape: bars at the sides
  EXPECT_FLOAT_EQ(canvas.Scale(), 0.5f);
  EXPECT_FLOAT_EQ(canvas.OffsetX(), (1600 - 540) / 2.0f);

  struct Case {
    const char* text;
    bool ok;
  };
  const Case cases[] = {{"0,88,0,34", true}, {"10.5,0,10.5,0", true}, {"0,88,0", false},
                        {"a,b,c,d", false},  {"-1,0,0,0", false},     {"0,1000,0,1000", false},
                        {"1,2,3,4,5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Canvas k;
    EXPECT_EQ(k.ParseSafeArea(c.text), c.ok);
  }
  Canvas k;
  ASSERT_TRUE(k.ParseSafeArea("0,88,0,34"));
  EXPECT_FLOAT_EQ(k.GetSafeArea().top, 88);
  EXPECT_FLOAT_EQ(k.GetSafeArea().bottom, 34);
}


TEST_F(DrawTest, RaycastFindsTopmostTargetsInsideMasksAndGroups) {
  GameObject* back = Box("Back", nullptr, {0, 0, 1080, 1920});
  Image* backImage = Solid(back, Color::Black());
  GameObject* list = Box("List", nullptr, {100, 100, 400, 400});
  list->AddComponent<Mask>();
  Image* listImage = Solid(list, Color::White());
  GameObject* row = Box("Row", list, {0, 350, 400, 200});  // half of it below the mask
  Image* rowImage = Solid(row, Color(1, 0, 0));
  GameObject* label = Box("Label", row, {0, 0, 400, 200});
  Solid(label, Color(0, 1, 0))->SetRaycastTarget(false);
  GameObject* ghost = Box("Ghost", nullptr, {600, 100, 300, 300});
  ghost->AddComponent<CanvasGroup>()->SetBlocksRaycasts(false);
  Solid(ghost, Color::White());

  struct Case {
    Vector2 point;
    std::vector<Graphic*> hits;
  };
  const std::vector<Case> cases = {
      {{200, 470}, {rowImage, listImage, backImage}},  // the later sibling and child first; Label ignores rays
      {{200, 200}, {listImage, backImage}},
      {{200, 520}, {backImage}},  // the row's part outside the mask cannot be hit
      {{700, 200}, {backImage}},  // the group lets rays through
  };
  std::vector<Graphic*> hits;
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
    Raycast(c.point, hits);
    EXPECT_EQ(hits, c.hits);
  }
  row->SetActive(false);
  Raycast({200, 470}, hits);
  EXPECT_EQ(hits, (std::vector<Graphic*>{listImage, backImage}));
}

TEST_F(DrawTest, SafeAreaFitterKeepsThePanelInsideTheInsets) {
  ASSERT_TRUE(ui.window.GetCanvas().ParseSafeArea("10,88,20,34"));
  Canvas::SetMain(&ui.window.GetCanvas());
  GameObject* panel = GameObject::Create("Panel");
  panel->Transform().SetPivot({0.3f, 0.8f});
  panel->AddComponent<SafeAreaFitter>();
  EXPECT_EQ(panel->Transform().CanvasRect(), (Rect{10, 88, 1050, 1798}));
  Canvas::SetMain(nullptr);
}

TEST_F(DrawTest, TextSwapsFontsAtRunTime) {
  GameObject* o = Box("Label", nullptr, {100, 100, 800, 200});
  auto* text = o->AddComponent<Text>();
  text->SetText("你好 hello");
  text->SetTag("ui_text_17");
  text->SetFontName("NotoSansSC-Medium");
  float sc = text->PreferredWidth();
  ASSERT_FALSE(text->FontMissing());
  text->SetFontName("NotoSansKR-Bold");
  EXPECT_FALSE(text->FontMissing());
  EXPECT_NE(text->Layout().pieces.front().font->Name(), "NotoSansSC-Medium");
  EXPECT_GT(sc, 0);
  EXPECT_EQ(text->Tag(), "ui_text_17");
  auto frame = ui.Frame();
  EXPECT_TRUE(FindInk(frame.get(), {90, 90, 820, 220}).Any());

  // The fonts map changes under a text that is on screen: it lays out again with the new face.
  Font* before = text->Layout().pieces.front().font;
  FontLibrary::Get().SetFace("NotoSansKR-Bold",
                             {"/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2});
  EXPECT_NE(text->Layout().pieces.front().font, before);
  frame = ui.Frame();
  EXPECT_TRUE(FindInk(frame.get(), {90, 90, 820, 220}).Any());
}


TEST_F(DrawTest, AnUnchangedFrameKeepsThePictureAndAChangeRedraws) {
  GameObject* o = Box("Panel", nullptr, {100, 100, 300, 300});
  Image* image = Solid(o, Color(1, 0, 0));
  auto* text = Box("Label", o, {0, 0, 300, 100})->AddComponent<Text>();
  text->SetText("one");
  ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
  EXPECT_FALSE(ui.renderer.DrawFrame(ui.window));
  auto kept = ui.Frame();  // still not drawn again, and the picture stands
  EXPECT_FALSE(ui.renderer.Context().LastFrameDrew());
  EXPECT_TRUE(Near(PixelAt(kept.get(), 200, 250), 255, 0, 0));

  struct Change {
    const char* what;
    std::function<void()> apply;
  };
  const std::vector<Change> changes = {
      {"colour", [&] { image->SetColor(Color(0, 0, 1)); }},
      {"text", [&] { text->SetText("two"); }},
      {"move", [&] { o->Transform().SetAnchoredPosition({120, 100}); }},
      {"hide", [&] { o->SetActive(false); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    EXPECT_TRUE(ui.renderer.DrawFrame(ui.window));
    EXPECT_FALSE(ui.renderer.DrawFrame(ui.window));
  }
  auto after = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(after.get(), 200, 250), kBgR, kBgG, kBgB));
  ui.renderer.Invalidate();
  EXPECT_TRUE(ui.renderer.DrawFrame(ui.window));
}


// On a target that keeps its picture, a frame redraws only the rects where its draws differ from the last
// frame's, and the picture is then exactly what drawing the whole frame gives.
TEST_F(DrawTest, AFrameRedrawsOnlyWhereItChangedAndLooksAsIfDrawnWhole) {
  Solid(Box("Backdrop", nullptr, {0, 0, 1080, 1920}), Color(0.2f, 0.3f, 0.4f));
  SDL_Surface* s = test::MakeSurface(64, 64, [](int x, int y) -> uint32_t {
    return (x + y) % 2 ? 0xFF8040FF : static_cast<uint32_t>(0x2060A000 | (x * 4));
  });
  auto sprite = std::make_shared<Sprite>("checks", s);
  GameObject* picture = Box("Picture", nullptr, {100, 100, 64, 64});
  picture->AddComponent<Image>()->SetSprite(sprite);
  GameObject* button = Box("Button", nullptr, {300, 1500, 480, 120});
  Image* buttonImage = Solid(button, Color(0.5f, 0.5f, 0.5f));
  auto* label = Box("Label", button, {20, 20, 440, 80})->AddComponent<Text>();
  label->SetText("Reply");
  GameObject* glass = Box("Glass", nullptr, {800, 300, 80, 120});
  glass->Transform().SetPivot({0.5f, 0.5f});
  glass->Transform().SetAnchoredPosition({840, 360});
  Solid(glass, Color(1, 1, 0));
  GameObject* shade = Box("Shade", nullptr, {80, 80, 200, 200});  // half see-through, over the picture
  Solid(shade, Color(0, 0, 0, 0.5f));

  auto drawWhole = [&] {
    ui.renderer.Invalidate();
    return ui.Frame();
  };
  ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
  ASSERT_TRUE(ui.renderer.Context().LastFrameWhole());

  struct Change {
    const char* what;
    std::function<void()> apply;
    Rect within;  // canvas rect that every redrawn rect lies in
  };
  const std::vector<Change> changes = {
      {"pulse", [&] { buttonImage->SetColor(Color(0.6f, 0.6f, 0.6f)); }, {298, 1498, 484, 124}},
      {"text", [&] { label->SetText("Replied"); }, {318, 1518, 444, 84}},
      {"move", [&] { picture->Transform().SetAnchoredPosition({110, 100}); }, {98, 98, 78, 68}},
      {"spin", [&] { glass->Transform().SetRotation(30); }, {768, 268, 144, 184}},
      {"spin more", [&] { glass->Transform().SetRotation(75); }, {768, 268, 144, 184}},
      {"hide", [&] { shade->SetActive(false); }, {78, 78, 204, 204}},
      {"show", [&] { shade->SetActive(true); }, {78, 78, 204, 204}},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
    const std::vector<SDL_Rect> damage = ui.renderer.Context().Damage();
    ASSERT_FALSE(damage.empty()) << "drew whole";
    for (const SDL_Rect& r : damage) {
      EXPECT_GE(r.x, c.within.x);
      EXPECT_GE(r.y, c.within.y);
      EXPECT_LE(r.x + r.w, c.within.x + c.within.width);
      EXPECT_LE(r.y + r.h, c.within.y + c.within.height);
    }
    auto partial = ui.Frame();  // unchanged since: the picture the partial frame left
    EXPECT_FALSE(ui.renderer.Context().LastFrameDrew());
    auto full = drawWhole();
    ASSERT_EQ(partial->pitch * partial->h, full->pitch * full->h);
    EXPECT_EQ(std::memcmp(partial->pixels, full->pixels, static_cast<size_t>(full->pitch) * full->h), 0);
  }

  // Draws that change their order redraw the whole output.
  picture->SetAsLastSibling();  // now over the shade
  ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
  EXPECT_TRUE(ui.renderer.Context().LastFrameWhole());
}

// A rect that changes frame after frame over draws that do not (a reply button pulsing over the chat's
// picture) starts from what it kept of them: every frame is still exactly what drawing the whole gives, also
// when what lies beneath changes, a texture is made, the pulse stops or the changed thing moves away.
TEST_F(DrawTest, ARectThatChangesAgainStartsFromWhatLayBeneathAndLooksAsIfDrawnWhole) {
  Solid(Box("Backdrop", nullptr, {0, 0, 1080, 1920}), Color(0.2f, 0.3f, 0.4f));
  auto picture = std::make_shared<Sprite>("picture", test::MakeSurface(90, 160, [](int x, int y) -> uint32_t {
    return (static_cast<uint32_t>(x * 2) << 24) | (static_cast<uint32_t>(y) << 16) | 0x40FFu;
  }));
  GameObject* pictureBox = Box("Picture", nullptr, {0, 150, 1080, 1590});  // scaled, cut by the changed rects
  Image* pictureImage = pictureBox->AddComponent<Image>();
  pictureImage->SetSprite(picture);
  pictureImage->SetColor(Color(0.6f, 0.6f, 0.6f));
  GameObject* band = Box("Band", nullptr, {0, 1300, 1080, 300});
  Solid(band, Color(0.1f, 0.1f, 0.15f));
  Image* spot = Solid(Box("Spot", nullptr, {600, 1400, 60, 40}), Color(0.9f, 0.1f, 0.1f));  // under the button
  // A button whose middle is opaque, a gradient from top to bottom, and whose corners are round.
  auto face = std::make_shared<Sprite>("face", test::MakeSurface(120, 120, [](int x, int y) -> uint32_t {
    const int dx = x < 36 ? 36 - x : (x >= 84 ? x - 83 : 0), dy = y < 36 ? 36 - y : (y >= 84 ? y - 83 : 0);
    const int a = std::clamp(255 - (dx * dx + dy * dy) / 4, 0, 255);
    return (static_cast<uint32_t>(200 - y) << 24) | 0x305000u | static_cast<uint32_t>(a);
  }));
  face->SetBorder(36, 36, 36, 36);
  Image* button = Solid(Box("Button", nullptr, {140, 1358, 900, 125}), Color(0.5f, 0.5f, 0.5f));
  button->SetSprite(face);
  button->SetImageType(Image::Type::Sliced);
  auto* label = Box("Label", button->Owner(), {100, 20, 700, 80})->AddComponent<Text>();
  label->SetText("I'll follow the rules!");
  // A full-width opaque strip over the band that pulses and moves to and fro inside one rect: a frame leaves
  // out the band's fill under it, which what is kept of the band must not.
  Image* strip = Solid(Box("Strip", nullptr, {0, 1520, 1080, 40}), Color(0.3f, 0.3f, 0.3f));

  auto same = [](SDL_Surface* a, SDL_Surface* b) {
    return a->pitch * a->h == b->pitch * b->h &&
           std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
  };
  const float levels[] = {0.55f, 0.62f, 0.7f, 0.8f, 0.9f, 0.8f, 0.7f, 0.62f};
  int frame = 0;
  auto pulse = [&] {
    const float level = levels[frame % 8];
    button->SetColor(Color(level, level, level));
    strip->SetColor(Color(level * 0.5f, level * 0.4f, level * 0.3f));
    strip->Owner()->Transform().SetAnchoredPosition({0, frame % 2 ? 1530.0f : 1520.0f});
    ++frame;
  };
  struct Change {
    const char* what;
    std::function<void()> apply;  // in the same frame as a pulse
  };
  const std::vector<Change> changes = {
      {"nothing more", [] {}},
      {"a spot beneath the button changes", [&] { spot->SetColor(Color(0.1f, 0.9f, 0.1f)); }},
      {"the band beneath moves", [&] { band->Transform().SetAnchoredPosition({0, 1302}); }},
      {"a text over the button is made", [&] { label->SetText("What's in the basement?"); }},
      {"the spot goes", [&] { spot->Owner()->SetActive(false); }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    ui.renderer.Invalidate();
    ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
    // The first pulse keeps nothing (its rects are new), the second keeps what lies beneath, then it is used.
    int used = 0;
    for (int i = 0; i < 5; ++i) {
      pulse();
      ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
      ASSERT_FALSE(ui.renderer.Context().Damage().empty()) << "drew whole";
      if (i >= 2) used += ui.renderer.Context().LastBackdropsUsed();
    }
    EXPECT_EQ(used, 3 * 2) << "the button and the strip start from what they kept";
    EXPECT_GT(ui.renderer.Context().BackdropPixels(), 0u);
    pulse();
    c.apply();
    ASSERT_TRUE(ui.renderer.DrawFrame(ui.window));
    ASSERT_FALSE(ui.renderer.Context().Damage().empty()) << "drew whole";
    auto partial = ui.Frame();  // unchanged since: the picture the partial frames left
    EXPECT_FALSE(ui.renderer.Context().LastFrameDrew());
    ui.renderer.Invalidate();
    auto full = ui.Frame();
    EXPECT_TRUE(same(partial.get(), full.get()));
  }
}

// The software renderer's shortcuts (a covered clear or fill left out, a one-colour stretched piece as a
// fill, other stretched pieces blended from kept stretches) leave the very bytes of drawing every command
// through SDL: whole frames and partial ones, at two canvas scales, with tints, and with pieces that cross
// the output's edge or a mask's.
TEST(DrawShortcuts, GiveTheBytesOfDrawingEveryCommandThroughSdl) {
  // A 60 × 60 bubble with 20-pixel borders: corners that vary both ways, edges that vary only across (top and
  // bottom: by row, left and right: by column), a centre of one colour (opaque or half see-through).
  auto bubble = [](uint32_t centre) {
    return test::MakeSurface(60, 60, [centre](int x, int y) -> uint32_t {
      const bool edgeX = x < 20 || x >= 40, edgeY = y < 20 || y >= 40;
      const int dx = x < 20 ? 20 - x : x - 39, dy = y < 20 ? 20 - y : y - 39;
      if (edgeX && edgeY) return 0x30609000u | static_cast<uint32_t>(std::min(255, 255 - (dx * dx + dy * dy) / 3));
      if (edgeY) return 0xE0C0A000u | static_cast<uint32_t>(255 - dy * 12);
      if (edgeX) return 0x4080C000u | static_cast<uint32_t>(255 - dx * 11);
      return centre;
    });
  };
  const std::pair<int, int> outputs[] = {{1080, 1920}, {540, 960}};
  for (auto [width, height] : outputs) {
    SCOPED_TRACE(testing::Message() << width << "x" << height);
    test::UiFixture ui(width, height);
    Solid(Box("Backdrop", nullptr, {0, 0, 1080, 1920}), Color(0.2f, 0.3f, 0.4f));
    Solid(Box("Band", nullptr, {0, 300, 1080, 700}), Color(0.9f, 0.9f, 0.95f));  // over the backdrop's middle
    Solid(Box("Column", nullptr, {500, 0, 200, 1920}), Color(0.1f, 0.6f, 0.1f));
    Solid(Box("Veil", nullptr, {0, 200, 1080, 200}), Color(0, 0, 0, 0.4f));
    auto opaque = std::make_shared<Sprite>("opaque", bubble(0xF4F6FBFFu));
    auto seeThrough = std::make_shared<Sprite>("see-through", bubble(0x20406080u));
    opaque->SetBorder(20, 20, 20, 20);
    seeThrough->SetBorder(20, 20, 20, 20);
    // A reply button: opaque edges and middle that change colour from row to row (column to column).
    auto button = std::make_shared<Sprite>("button", test::MakeSurface(60, 60, [](int x, int y) -> uint32_t {
      const bool edgeX = x < 20 || x >= 40, edgeY = y < 20 || y >= 40;
      if (edgeX && edgeY) return 0xFFC85700u | static_cast<uint32_t>(x * 4);
      if (edgeX) return (static_cast<uint32_t>(0xC0 + x) << 24) | 0x8040FFu;
      return (static_cast<uint32_t>(0x20 + y) << 24) | (static_cast<uint32_t>(0x30 + y / 3) << 16) | 0x40FFu;
    }));
    button->SetBorder(20, 20, 20, 20);
    auto picture = std::make_shared<Sprite>("picture", test::MakeSurface(90, 70, [](int x, int y) -> uint32_t {
      return (static_cast<uint32_t>(x * 2) << 24) | (static_cast<uint32_t>(y * 3) << 16) | 0x8000FFu;
    }));
    std::vector<Image*> images;
    auto place = [&](const char* name, GameObject* parent, Rect r, const std::shared_ptr<Sprite>& sprite,
                     Image::Type type) {
      Image* image = Solid(Box(name, parent, r), Color::White());
      image->SetSprite(sprite);
      image->SetImageType(type);
      images.push_back(image);
    };
    place("Inside", nullptr, {100, 250, 712, 360}, opaque, Image::Type::Sliced);
    place("Tall", nullptr, {150, 700, 300, 900}, seeThrough, Image::Type::Sliced);
    place("OffLeftTop", nullptr, {-30, -40, 400, 200}, opaque, Image::Type::Sliced);
    place("OffRightBottom", nullptr, {800, 1700, 400, 300}, seeThrough, Image::Type::Sliced);
    place("Picture", nullptr, {600, 500, 427, 333}, picture, Image::Type::Simple);
    place("PictureOff", nullptr, {900, 1000, 270, 210}, picture, Image::Type::Simple);
    GameObject* window = Box("Window", nullptr, {40, 1100, 600, 300});  // cuts the bubbles inside it
    window->AddComponent<Mask>()->SetShowMaskGraphic(false);
    place("Cut", window, {-50, -60, 500, 200}, opaque, Image::Type::Sliced);
    place("CutPicture", window, {400, 150, 300, 250}, picture, Image::Type::Simple);
    place("Button", nullptr, {140, 1358, 900, 125}, button, Image::Type::Sliced);
    // Text: white pieces whose transparent margins an unscaled copy leaves out.
    auto* words = Box("Words", nullptr, {60, 1450, 900, 200})->AddComponent<Text>();
    words->SetText("Line one of the night: <color=#FF8000>did you</color> hear that too?\nA second, quieter line");
    words->SetFontSize(44);

    auto whole = [&](bool shortcuts) {
      ui.renderer.Context().SetShortcuts(shortcuts);
      ui.renderer.Invalidate();
      return ui.Frame();
    };
    auto same = [](SDL_Surface* a, SDL_Surface* b) {
      return a->pitch * a->h == b->pitch * b->h &&
             std::memcmp(a->pixels, b->pixels, static_cast<size_t>(a->pitch) * a->h) == 0;
    };
    const Color tints[] = {Color::White(), Color(0.3f, 0.6f, 0.9f), Color(1, 1, 1, 0.5f), Color(0.8f, 0.2f, 0.5f, 0.7f)};
    for (const Color& tint : tints) {
      SCOPED_TRACE(testing::Message() << "tint " << tint.r << " " << tint.g << " " << tint.b << " " << tint.a);
      for (Image* image : images) image->SetColor(tint);
      words->SetColor(tint);
      auto plain = whole(false);
      EXPECT_EQ(ui.renderer.Context().LastShortcuts(), 0);
      for (int pass = 0; pass < 2; ++pass) {  // stretches made, then kept ones
        auto quick = whole(true);
        EXPECT_GT(ui.renderer.Context().LastShortcuts(), 8);
        EXPECT_TRUE(same(plain.get(), quick.get())) << "pass " << pass;
      }
      // A partial frame (a bubble's tint changes, the changed rect cuts the pictures near it).
      auto partial = [&](bool shortcuts) {
        images[0]->SetColor(tint);
        images.back()->SetColor(tint);
        whole(shortcuts);
        images[0]->SetColor(Color(tint.r * 0.9f, tint.g, tint.b, tint.a));
        images.back()->SetColor(Color(tint.r * 0.8f, tint.g * 0.7f, tint.b, tint.a));
        EXPECT_TRUE(ui.renderer.DrawFrame(ui.window));
        EXPECT_FALSE(ui.renderer.Context().Damage().empty());
        return ui.Frame();  // unchanged since: the picture the partial frame left
      };
      auto plainPart = partial(false);
      auto quickPart = partial(true);
      EXPECT_TRUE(same(plainPart.get(), quickPart.get()));
    }
    EXPECT_GT(DrawContext::KeptStretchBytes(), 0u);
    EXPECT_LE(DrawContext::KeptStretchBytes(), static_cast<size_t>(width) * height);  // a quarter of 4 bytes a pixel
  }
}

// A target that loses its picture at each present (the accelerated renderer) is always drawn whole.
TEST_F(DrawTest, WithoutAKeptPictureAChangeRedrawsTheWhole) {
  GameObject* o = Box("Dot", nullptr, {10, 10, 40, 40});
  Image* image = Solid(o, Color(1, 0, 0));
  DrawContext context;
  auto draw = [&] {
    context.Begin(ui.window.Renderer(), ui.window.GetCanvas(), false);
    ui.renderer.DrawTree(context, o);
    return context.End();
  };
  ASSERT_TRUE(draw());
  EXPECT_FALSE(draw());
  image->SetColor(Color(0, 1, 0));
  ASSERT_TRUE(draw());
  EXPECT_TRUE(context.LastFrameWhole());
}

TEST_F(DrawTest, RotationTurnsAnObjectAndItsChildrenAboutItsPivot) {
  GameObject* bar = Box("Bar", nullptr, {400, 400, 200, 100});
  bar->Transform().SetPivot({0.5f, 0.5f});
  bar->Transform().SetAnchoredPosition({500, 450});
  Solid(bar, Color(1, 0, 0));
  GameObject* tip = Box("Tip", bar, {150, 0, 50, 100});  // the right end of the bar
  Solid(tip, Color(0, 0, 1));
  bar->Transform().SetRotation(90);  // clockwise: the right end points down

  auto frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 500, 370), 255, 0, 0, 8));  // above the unturned bar
  EXPECT_TRUE(Near(PixelAt(frame.get(), 420, 450), kBgR, kBgG, kBgB, 8));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 500, 535), 0, 0, 255, 8));  // the tip, now at the bottom
  EXPECT_TRUE(Near(PixelAt(frame.get(), 575, 450), kBgR, kBgG, kBgB, 8));

  // A child turned back by the same angle about its own pivot (its top-left corner, which the bar's turn
  // carried to 550,500) stands upright there: 550..600 × 500..600.
  tip->Transform().SetRotation(-90);
  frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 575, 550), 0, 0, 255, 8));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 500, 535), 255, 0, 0, 8));
  EXPECT_TRUE(Near(PixelAt(frame.get(), 575, 450), kBgR, kBgG, kBgB, 8));
}

// A sibling that paints the whole clip with an opaque colour hides what was drawn before it: that is not
// drawn at all (its picture is never made), and the frame looks as it would with it drawn.
TEST_F(DrawTest, SiblingsUnderAnOpaqueCoverAreNotDrawn) {
  struct Case {
    const char* name;
    std::function<void(GameObject* cover, Image* paint)> vary;
    bool hides;
  };
  auto picture = test::MakeSurface(4, 4, [](int, int) -> uint32_t { return 0xFF0000FF; });
  const std::vector<Case> cases = {
      {"opaque colour over the whole canvas", [](GameObject*, Image*) {}, true},
      {"larger than the canvas", [](GameObject* c, Image*) { c->Transform().SetSizeDelta({1300, 2100}); }, true},
      {"translucent colour", [](GameObject*, Image* p) { p->SetAlpha(0.5f); }, false},
      {"a sprite, whose pixels may be clear",
       [&](GameObject*, Image* p) {
         p->SetSprite(std::make_shared<Sprite>("paint", SDL_DuplicateSurface(picture)));
       },
       false},
      {"one pixel short", [](GameObject* c, Image*) { c->Transform().SetSizeDelta({1080, 1919}); }, false},
      {"turned", [](GameObject* c, Image*) { c->Transform().SetRotation(1); }, false},
      {"under a group at half alpha", [](GameObject* c, Image*) { c->AddComponent<CanvasGroup>()->SetAlpha(0.5f); },
       false},
      {"a mask that hides its own graphic",
       [](GameObject* c, Image*) { c->AddComponent<Mask>()->SetShowMaskGraphic(false); }, false},
      {"its image disabled", [](GameObject*, Image* p) { p->SetEnabled(false); }, false},
      {"inactive", [](GameObject* c, Image*) { c->SetActive(false); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::ResetForTests();
    int made = 0;
    auto under = std::make_shared<Sprite>(
        "under", [&] { return ++made, SDL_DuplicateSurface(picture); }, 4, 4);
    GameObject* view = Box("View", nullptr, {0, 0, 1080, 1920});
    Solid(view, Color::White())->SetSprite(under);
    GameObject* cover = Box("Cover", nullptr, {0, 0, 1080, 1920});
    Image* paint = Solid(cover, Color(0, 0, 1));
    Solid(Box("OnTop", cover, {100, 100, 50, 50}), Color(0, 1, 0));
    c.vary(cover, paint);
    auto frame = ui.Frame();
    EXPECT_EQ(made, c.hides ? 0 : 1);
    if (c.hides) {
      EXPECT_TRUE(Near(PixelAt(frame.get(), 600, 1000), 0, 0, 255));
      EXPECT_TRUE(Near(PixelAt(frame.get(), 120, 120), 0, 255, 0)) << "what the cover holds is drawn";
    }
    Scene::ResetForTests();
  }

  // Inside a mask the cover needs to span only the mask's rect; the same cover first in order hides nothing.
  Scene::ResetForTests();
  int made = 0;
  auto under = std::make_shared<Sprite>("under", [&] { return ++made, SDL_DuplicateSurface(picture); }, 4, 4);
  GameObject* area = Box("Area", nullptr, {200, 200, 300, 300});
  area->AddComponent<Mask>();
  Solid(Box("View", area, {-200, -200, 1080, 1920}), Color::White())->SetSprite(under);
  GameObject* cover = Box("Cover", area, {0, 0, 300, 300});
  Solid(cover, Color(0, 0, 1));
  auto frame = ui.Frame();
  EXPECT_EQ(made, 0);
  EXPECT_TRUE(Near(PixelAt(frame.get(), 350, 350), 0, 0, 255));
  cover->SetAsFirstSibling();
  frame = ui.Frame();
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(Near(PixelAt(frame.get(), 350, 350), 255, 0, 0));
  SDL_FreeSurface(picture);
}


// Groups, masks and graphics are known by their kind, not their exact class: a game's subclass of each acts as
// the engine's own, also when added to an object that was drawn before, and other components on the object
// are passed over.
class GameGroup : public CanvasGroup {};
class GameMask : public Mask {};
class Swatch : public Image {};
class Marker : public Component {};

TEST_F(DrawTest, SubclassesOfGroupsMasksAndGraphicsActAsTheEngines) {
  GameObject* panel = Box("Panel", nullptr, {0, 0, 400, 400});
  panel->AddComponent<Marker>();
  GameObject* fill = Box("Fill", panel, {0, 0, 800, 400});  // reaches past the panel
  fill->AddComponent<Marker>();
  Swatch* swatch = fill->AddComponent<Swatch>();
  swatch->SetColor(Color::White());
  // What shows inside the panel and past its edge.
  enum Look { White, Half, Background };
  auto expect = [&](Look inside, Look past) {
    auto frame = ui.Frame();
    for (auto [x, look] : {std::pair{100, inside}, std::pair{600, past}}) {
      SCOPED_TRACE(x);
      const test::Rgba p = PixelAt(frame.get(), x, 100);
      if (look == White) {
        EXPECT_TRUE(Near(p, 255, 255, 255));
      } else if (look == Half) {
        EXPECT_TRUE(Near(p, (kBgR + 255) / 2, (kBgG + 255) / 2, (kBgB + 255) / 2));
      } else {
        EXPECT_TRUE(Near(p, kBgR, kBgG, kBgB));
      }
    }
  };
  std::vector<Graphic*> hits;
  {
    SCOPED_TRACE("no group or mask yet");
    expect(White, White);
  }
  auto* mask = panel->AddComponent<GameMask>();
  auto* group = panel->AddComponent<GameGroup>();
  group->SetAlpha(0.5f);
  group->SetInteractable(false);
  {
    SCOPED_TRACE("both added after a frame");
    expect(Half, Background);
    EXPECT_FALSE(CanvasGroup::InteractableFor(fill));
    Raycast({600, 100}, hits);
    EXPECT_TRUE(hits.empty()) << "the mask cuts rays too";
    Raycast({100, 100}, hits);
    EXPECT_EQ(hits, (std::vector<Graphic*>{swatch}));
  }
  group->SetEnabled(false);
  mask->SetEnabled(false);
  {
    SCOPED_TRACE("both disabled");
    expect(White, White);
    EXPECT_TRUE(CanvasGroup::InteractableFor(fill));
  }
  group->SetEnabled(true);
  group->SetBlocksRaycasts(false);
  {
    SCOPED_TRACE("the group again, letting rays through");
    expect(Half, Half);
    Raycast({100, 100}, hits);
    EXPECT_TRUE(hits.empty());
  }
}

// A picture or text drawn where it cannot show (outside its mask, or fully transparent) is not
// made: nothing is decoded or rendered for it, and it shows once it moves into view.
TEST_F(DrawTest, WhatCannotShowIsNotMade) {
  auto picture = test::MakeSurface(4, 4, [](int, int) -> uint32_t { return 0xFF0000FF; });
  struct Case {
    const char* name;
    Image::Type type;
    Rect at;       // inside the masked area 200,200 300 × 300
    float alpha;
  };
  const Case cases[] = {
      {"below the mask", Image::Type::Simple, {0, 320, 100, 100}, 1},
      {"beside the mask, sliced", Image::Type::Sliced, {-150, 0, 100, 100}, 1},
      {"above the mask, filled", Image::Type::Filled, {0, -120, 100, 100}, 1},
      {"far to the right, past the canvas edge", Image::Type::Simple, {900, 0, 100, 100}, 1},
      {"fully transparent", Image::Type::Simple, {0, 0, 100, 100}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene::ResetForTests();
    int made = 0;
    auto sprite = std::make_shared<Sprite>("hidden", [&] { return ++made, SDL_DuplicateSurface(picture); }, 4, 4);
    sprite->SetBorder(1, 1, 1, 1);
    GameObject* area = Box("Area", nullptr, {200, 200, 300, 300});
    area->AddComponent<Mask>();
    GameObject* o = Box("Picture", area, c.at);
    Image* image = Solid(o, Color(1, 1, 1, c.alpha));
    image->SetSprite(sprite);
    image->SetImageType(c.type);
    image->SetFillAmount(0.5f);
    ui.Frame();
    EXPECT_EQ(made, 0);
    o->Transform().SetAnchoredPosition({10, 10});
    image->SetAlpha(1);
    auto frame = ui.Frame();
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(Near(PixelAt(frame.get(), 215, 260), 255, 0, 0));
  }
  SDL_FreeSurface(picture);

  // Text: lines outside the mask are not rendered into textures.
  Scene::ResetForTests();
  GameObject* area = Box("Area", nullptr, {200, 200, 300, 300});
  area->AddComponent<Mask>();
  GameObject* label = Box("Label", area, {0, 400, 300, 100});
  label->AddComponent<Text>()->SetText("out of sight");
  const uint64_t before = TexturesMade();
  ui.Frame();
  EXPECT_EQ(TexturesMade(), before);
  label->Transform().SetAnchoredPosition({0, 0});
  auto frame = ui.Frame();
  EXPECT_GT(TexturesMade(), before);
  EXPECT_TRUE(FindInk(frame.get(), {190, 190, 320, 120}).Any());
}

TEST_F(DrawTest, PicturesSurviveTheirRendererClosingAndReopening) {
  auto sprite = std::make_shared<Sprite>("dot", test::MakeSurface(8, 8, [](int, int) -> uint32_t { return 0x00FF00FF; }));
  auto* image = Solid(Box("Dot", nullptr, {100, 100, 80, 80}), Color::White());
  image->SetSprite(sprite);
  auto* text = Box("Label", nullptr, {300, 100, 400, 100})->AddComponent<Text>();
  text->SetText("still here");
  ui.Frame();
  // The renderer goes, and its textures with it; what still holds them must neither draw nor free them.
  ui.window.Close();
  WindowOptions options;
  options.headless = true;
  options.width = 1080;
  options.height = 1920;
  ASSERT_TRUE(ui.window.Open(options));
  auto frame = ui.Frame();
  EXPECT_TRUE(Near(PixelAt(frame.get(), 140, 140), 0, 255, 0));
  EXPECT_TRUE(FindInk(frame.get(), {290, 90, 420, 120}).Any());
  ui.window.Close();
  Scene::ResetForTests();
  sprite.reset();  // the last owner lets go after its renderer is gone
}

}  // namespace
}  // namespace engine
