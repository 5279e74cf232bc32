// The widget gallery: every widget of the engine on one developer screen, for eyes and screenshots.
#include <SDL.h>

#include <cmath>
#include <memory>

#include "app/App.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "engine/ui/AnimationClip.h"
#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rect;

// Takes 0xRRGGBB and scales each byte to 0..1: 0xFFC857 gives 1.0, 0.784 and 0.341. Alpha is
// separate and opaque by default.
Color Hex(uint32_t rgb, float a = 1.0f) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

// A white rounded rectangle with antialiased edges, sliced so that its corners keep their radius.
std::shared_ptr<engine::Sprite> RoundedSprite(const char* name, int radius) {
  // The name alone is the cache key: a second call with the same name and another radius gets the
  // first sprite. Keep one radius per name, as gallery_knob is 30 in both of its uses.
  if (auto existing = engine::SpriteLibrary::Get().Find(name)) return existing;
  int size = radius * 2 + 8;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, size, size, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Measures the distance from the pixel's centre to the nearest point of an inner rectangle
      // inset by the radius. With radius 28 the size is 64 and the clamp range 28 to 36: the
      // corner pixel is 38.9 away and gets alpha 0, while a pixel halfway along an edge is 27.5
      // away and gets alpha 1. The added 0.5 spreads the edge over about one pixel.
      float cx = std::clamp(x + 0.5f, float(radius), float(size - radius));
      float cy = std::clamp(y + 0.5f, float(radius), float(size - radius));
      float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
      float alpha = std::clamp(radius - d + 0.5f, 0.0f, 1.0f);
      // The pitch is in bytes and may include row padding, so the row step in 32-bit pixels is
      // pitch / 4, not the width.
      static_cast<uint32_t*>(s->pixels)[y * (s->pitch / 4) + x] =
          SDL_MapRGBA(s->format, 255, 255, 255, static_cast<uint8_t>(alpha * 255));
    }
  auto sprite = std::make_shared<engine::Sprite>(name, s);
  // Two pixels more than the radius, so the whole curve stays in the unstretched corners. With
  // radius 28 the borders are 30 each, leaving 64 - 60 = 4 pixels to stretch.
  float b = static_cast<float>(radius + 2);
  sprite->SetBorder(b, b, b, b);
  engine::SpriteLibrary::Get().AddAtlas("Gallery").Add(sprite);
  return sprite;
}

// With both anchors and the pivot at (0, 0), the rectangle is a plain offset and size in the
// parent's space, and does not follow the parent when it is resized.
GameObject* Box(const char* name, GameObject* parent, Rect r) {
  GameObject* o = GameObject::Create(name, parent);
  auto& t = o->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetAnchoredPosition({r.x, r.y});
  t.SetSizeDelta({r.width, r.height});
  return o;
}

// The sprite is white, so the image color alone decides the panel's shade and one sprite serves
// panels of many colors.
engine::Image* Panel(GameObject* o, Color color, const char* sprite = "gallery_panel", int radius = 28) {
  auto* image = o->AddComponent<engine::Image>();
  image->SetSprite(RoundedSprite(sprite, radius));
  image->SetImageType(engine::Image::Type::Sliced);
  image->SetColor(color);
  return image;
}

// Returns the text component so that callers can measure it, as Bubble does, or rewrite it later,
// as the list cells do. The default font is the Korean one; Chinese text passes its own.
engine::Text* Label(GameObject* o, const std::string& text, int size, Color color,
                    engine::TextAnchor alignment = engine::TextAnchor::UpperLeft,
                    const char* font = "NotoSansKR-Medium") {
  auto* t = o->AddComponent<engine::Text>();
  t->SetFontName(font);
  t->SetFontSize(size);
  t->SetColor(color);
  t->SetAlignment(alignment);
  t->SetLineSpacing(1.25f);
  t->SetText(text);
  return t;
}

// A chat bubble sized to its text: at most `maxWidth` wide, padded 36 × 28.
GameObject* Bubble(GameObject* parent, const char* name, const std::string& text, bool right, float y) {
  const float maxText = 720, padX = 36, padY = 28;
  // The 10 × 10 sizes here and on the label are placeholders, replaced once the text has been
  // measured.
  GameObject* bubble = Box(name, parent, {0, y, 10, 10});
  Panel(bubble, right ? Hex(0x8FA8FF) : Hex(0xF4F6FB), "gallery_bubble", 36);
  GameObject* label = Box("Text", bubble, {padX, padY, 10, 10});
  auto* t = Label(label, text, 44, right ? Hex(0x0E1530) : Hex(0x1A2033));
  // The width is settled first because the height depends on how the text wraps at it. Text that
  // prefers 900 gets 720, and the bubble becomes 720 + 72 = 792 wide; shorter text keeps its own
  // width.
  float w = std::min(maxText, t->PreferredWidth());
  float h = t->PreferredHeight(w);
  label->Transform().SetSizeDelta({w, h});
  bubble->Transform().SetSizeDelta({w + 2 * padX, h + 2 * padY});
  // 1080 is the width of the chat area, with a margin of 40 on either side. A right bubble 792
  // wide starts at 248 and ends at 1040.
  float x = right ? 1080 - 40 - (w + 2 * padX) : 40;
  bubble->Transform().SetAnchoredPosition({x, y});
  return bubble;
}

// Holds direct pointers to the parts that change with the index, so that a reused cell can be
// refilled without searching its children.
class GalleryCell : public engine::ListViewCell {
 public:
  engine::Text* label = nullptr;
  engine::Image* background = nullptr;
};

class GalleryList : public engine::ListViewDataSource {
 public:
  GalleryList() {
    // Builds the fixed structure of one cell; whatever depends on the index is left to
    // GetCellView. The GalleryCell added here is what the static_cast there relies on.
    cellTemplate_ = std::make_shared<engine::FunctionTemplate>([](GameObject* parent) {
      GameObject* cell = GameObject::Create("Cell", parent);
      // The anchors span the parent's width and the size delta of -24 makes the cell that much
      // narrower: 976 in a parent 1000 wide.
      cell->Transform().SetAnchors({0, 0}, {1, 0});
      cell->Transform().SetPivot({0.5f, 0});
      cell->Transform().SetSizeDelta({-24, 84});
      auto* c = cell->AddComponent<GalleryCell>();
      c->background = Panel(cell, Hex(0x1C2440), "gallery_card", 20);
      GameObject* text = GameObject::Create("Label", cell);
      text->Transform().SetAnchors({0, 0}, {1, 1});
      text->Transform().SetSizeDelta({-48, 0});
      c->label = Label(text, "", 36, Hex(0xE8ECF8), engine::TextAnchor::MiddleLeft);
      return cell;
    });
  }
  int GetNumberOfCells(engine::ListView&) override { return 10000; }
  // Indices 0, 7, 14 and so on are 120 tall. GetCellView uses the same test for its text, so the
  // two must change together.
  float GetCellViewSize(engine::ListView&, int index) override { return index % 7 == 0 ? 120.0f : 84.0f; }
  // A cell may come back still showing another index, so both the text and the color are set on
  // each call, in both branches. A null from the list is passed on.
  engine::ListViewCell* GetCellView(engine::ListView& list, int index, int) override {
    auto* cell = static_cast<GalleryCell*>(list.GetCellView(*cellTemplate_, "GalleryCell"));
    if (!cell) return nullptr;
    cell->label->SetText(index % 7 == 0 ? engine::Format("<b>Cell {0}</b>  <color=#FFC857>every seventh is taller</color>", index)
                                        : engine::Format("Cell {0}", index));
    cell->background->SetColor(index % 2 ? Hex(0x1C2440) : Hex(0x222C4E));
    return cell;
  }

 private:
  std::shared_ptr<engine::FunctionTemplate> cellTemplate_;
};

// Keeps the data source alive as long as the gallery.
class GalleryRoot : public engine::Component {
 public:
  GalleryList list;
};

}  // namespace

void BuildGallery(GameObject* root) {
  // The list view is given a raw pointer to this component's data source, so the source has to
  // live on the root and not in a local variable.
  auto* holder = root->AddComponent<GalleryRoot>();
  // Created first so that the siblings added after it are drawn over it. The layout below uses
  // fixed 1080 × 1920 coordinates.
  Box("Background", root, {0, 0, 1080, 1920})->AddComponent<engine::Image>()->SetColor(Hex(0x121829));

  GameObject* bar = Box("TitleBar", root, {0, 0, 1080, 150});
  bar->AddComponent<engine::Image>()->SetColor(Hex(0x1C2440));
  Label(Box("Title", bar, {0, 0, 1080, 150}), "Widget gallery", 56, Hex(0xE8ECF8), engine::TextAnchor::MiddleCenter);

  // Rich text in the three scripts.
  GameObject* rich = Box("RichText", root, {40, 170, 1000, 560});
  Panel(rich, Hex(0x1C2440));
  // Exercises the markup parser: nested tags, a named color, an eight-digit color whose last byte
  // CC is an alpha of 0.8, and an unknown tag that is meant to show as typed.
  Label(Box("English", rich, {36, 24, 928, 170}),
        "<b>Bold</b>, <i>italic</i>, <color=#FFC857>accent</color>, <color=red>red</color>, "
        "<size=56>big</size> and <b><i>both <color=#6BE3A4CC>nested</color></i></b>. <unknown> stays text.",
        40, Hex(0xE8ECF8));
  Label(Box("Korean", rich, {36, 210, 928, 160}),
        "오늘 밤은 <b>유난히</b> 조용하네요. 문은 잠갔나요? <color=#FF6B6B>누군가</color> 창밖에 서 있어요.", 40,
        Hex(0xE8ECF8));
  Label(Box("Chinese", rich, {36, 380, 928, 160}),
        "今晚特别安静。你锁门了吗？有<color=#FFC857>人</color>站在窗外，一动不动……「别出声」。", 40, Hex(0xE8ECF8),
        engine::TextAnchor::UpperLeft, "NotoSansSC-Medium");

  // Nine-slice bubbles.
  GameObject* chat = Box("Chat", root, {0, 750, 1080, 330});
  // The second bubble sits at a fixed y of 200, so this one has to stay below that height: with 56
  // of padding, its text may take up to 144.
  Bubble(chat, "LeftBubble", "Are you still awake? I heard something downstairs.", false, 0);
  Bubble(chat, "RightBubble", "응, 나도 들었어. 잠깐만 기다려.", true, 200);

  // Buttons, slider, dropdown.
  GameObject* controls = Box("Controls", root, {40, 1090, 1000, 270});
  GameObject* fadeButton = Box("FadeButton", controls, {0, 0, 480, 110});
  auto* fadeImage = Panel(fadeButton, Hex(0xFFC857));
  Label(Box("Label", fadeButton, {0, 0, 480, 110}), "Fade out and in", 42, Hex(0x1A2033),
        engine::TextAnchor::MiddleCenter);
  auto* button = fadeButton->AddComponent<engine::Button>();
  button->SetTargetGraphic(fadeImage);
  button->AddOnClick([] {
    // Fading in is started from the fade-out's callback, so the two run in sequence. The lambdas
    // capture nothing and so hold no pointer into the gallery.
    engine::ScreenFade::Get().FadeOut([] { engine::ScreenFade::Get().FadeIn(); });
  });
  GameObject* disabled = Box("DisabledButton", controls, {520, 0, 480, 110});
  auto* disabledImage = Panel(disabled, Hex(0x2E3A63));
  Label(Box("Label", disabled, {0, 0, 480, 110}), "Disabled", 42, Hex(0xB8C4F0), engine::TextAnchor::MiddleCenter);
  auto* off = disabled->AddComponent<engine::Button>();
  off->SetTargetGraphic(disabledImage);
  off->SetInteractable(false);

  GameObject* slider = Box("Slider", controls, {30, 150, 540, 60});
  // Centered in the slider's height: (60 - 16) / 2 = 22.
  Panel(Box("Track", slider, {0, 22, 540, 16}), Hex(0x2E3A63), "gallery_track", 8);
  // The slider moves the fill's right anchor and the handle's anchors along its width.
  GameObject* fill = GameObject::Create("Fill", slider);
  // Starts with no width at the slider's left edge, halfway up. The left pivot makes it grow to
  // the right.
  fill->Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
  fill->Transform().SetPivot({0, 0.5f});
  fill->Transform().SetSizeDelta({0, 16});
  Panel(fill, Hex(0xFFC857), "gallery_track", 8);
  GameObject* handle = GameObject::Create("Handle", slider);
  handle->Transform().SetSizeDelta({60, 60});
  handle->Transform().SetAnchors({0, 0.5f}, {0, 0.5f});
  Panel(handle, Hex(0xF4F6FB), "gallery_knob", 30);
  auto* s = slider->AddComponent<engine::Slider>();
  s->SetFillRect(fill);
  s->SetHandleRect(handle);
  s->SetRange(0, 1);
  // At 0.6 of the range 0 to 1 the fill covers 324 of the 540 pixels.
  s->SetValue(0.6f);

  GameObject* dropdown = Box("Dropdown", controls, {640, 140, 360, 80});
  Panel(dropdown, Hex(0x1C2440));
  // Inset by 24 on both sides, 360 - 48 = 312. It starts empty because the dropdown takes it over
  // as its caption.
  auto* caption = Label(Box("Caption", dropdown, {24, 0, 312, 80}), "", 36, Hex(0xE8ECF8),
                        engine::TextAnchor::MiddleLeft);
  auto* d = dropdown->AddComponent<engine::Dropdown>();
  d->SetOptions({"한국어", "English", "简体中文"});
  d->SetCaptionText(caption);

  // A filled (radial) image and a panel faded as a group.
  GameObject* extras = Box("Extras", root, {40, 1370, 1000, 110});
  auto* ring = Panel(Box("Radial", extras, {0, 0, 110, 110}), Hex(0x6BE3A4), "gallery_knob", 30);
  // Replaces the Sliced type that Panel has just set. An amount of 0.7 shows 252 of the 360
  // degrees.
  ring->SetImageType(engine::Image::Type::Filled);
  ring->SetFillMethod(engine::FillMethod::Radial360);
  ring->SetFillAmount(0.7f);
  GameObject* faded = Box("FadedGroup", extras, {150, 0, 700, 110});
  // The group's alpha applies to the panel and to the label under it, though both colors are
  // opaque.
  faded->AddComponent<engine::CanvasGroup>()->SetAlpha(0.5f);
  Panel(faded, Hex(0x8FA8FF));
  Label(Box("Label", faded, {0, 0, 700, 110}), "A panel at half group alpha", 40, Hex(0x0E1530),
        engine::TextAnchor::MiddleCenter);
  // A sprite-sequence clip of the game's resources, looped by its trigger, when the resources have it.
  if (engine::Resources::Exists("Animations/anim_tape_reel.json")) {
    if (auto clip = engine::AnimationClip::Load("Animations/anim_tape_reel")) {
      GameObject* reel = Box("Animation", extras, {870, 0, 130, 110});
      auto* image = reel->AddComponent<engine::Image>();
      image->SetPreserveAspect(true);
      auto* animator = reel->AddComponent<engine::Animator>();
      // The clip goes into its slot before the trigger is fired, so the trigger has something to
      // play.
      animator->OverrideController()->SetClip(engine::AnimatorOverrideController::kClipSlot, clip);
      animator->SetTrigger("PlayAnimation");
    }
  }

  // The recycling list of 10,000 cells in a masked scroll area.
  GameObject* viewport = Box("List", root, {40, 1500, 1000, 400});
  Panel(viewport, Hex(0x0B1020));
  viewport->AddComponent<engine::Mask>();
  GameObject* content = GameObject::Create("Content", viewport);
  // Spans the viewport's width through its anchors and starts with no height of its own.
  content->Transform().SetAnchors({0, 0}, {1, 0});
  content->Transform().SetPivot({0.5f, 0});
  content->Transform().SetSizeDelta({0, 0});
  auto* scroll = viewport->AddComponent<engine::ScrollRect>();
  scroll->SetViewport(viewport);
  scroll->SetContent(content);
  scroll->SetHorizontal(false);
  auto* list = viewport->AddComponent<engine::ListView>();
  list->SetScrollRect(scroll);
  list->SetSpacing(12);
  list->SetPaddingTop(12);
  list->SetPaddingBottom(12);
  list->SetDataSource(&holder->list);
  // Comes last, because loading the cells needs the data source, the scroll area, the spacing and
  // the padding already in place.
  list->ReloadData(0.0f);
}

}  // namespace app
