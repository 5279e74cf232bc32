// Pointer dispatch: click versus drag, the topmost hit, switched-off receivers and masks, the wheel, keys,
// SDL's mouse, finger and window events.
#include <SDL.h>

#include "WidgetFixture.h"
#include "engine/base/Log.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Input.h"
#include "engine/ui/Mask.h"

using namespace widgets_test;
using engine::Vector2;

namespace {

// The tests inject input into the event system at canvas positions. Where recorder components push
// their calls to log_ as "event:object", one comparison of the list catches a wrong receiver, a
// surplus event and a wrong order together.
class InputTest : public WidgetTest {};

// The limit is inclusive: a move one pixel short of the threshold still ends in a click, while a
// move of exactly the threshold starts the drag. Once it starts, the button gets its up without a
// click, and that up comes before the panel's begin. The single move then delivers both begin and
// drag to the panel.
TEST_F(InputTest, PressThatBecameADragIsNotAClick) {
  const float threshold = events().DragThreshold();
  struct Case {
    float move;
    std::vector<std::string> expected;
  } cases[] = {
      {0, {"down:button", "up:button", "click:button"}},
      {threshold - 1, {"down:button", "up:button", "click:button"}},
      // The drag handler is the button's parent: the button's press ends when the drag begins.
      {threshold, {"down:button", "up:button", "begin:panel", "drag:panel", "end:panel"}},
  };
  for (const auto& c : cases) {
    // Each case builds its own panel and button, so the scene and the log are both emptied first.
    // Leftover objects from the case before would lie at the same place and could take the press.
    engine::Scene::ResetForTests();
    engine::GameObject* panel = Box("panel", nullptr, 0, 0, 1080, 1920);
    engine::GameObject* button = Box("button", panel, 100, 100, 300, 200);
    button->AddComponent<PressRecorder>()->log = &log_;
    // The log starts empty once the button's recorder is wired, so the comparison covers just the
    // three injected events below.
    log_.clear();
    // Only the panel drags.
    struct PanelDrag : engine::Component, engine::IBeginDragHandler, engine::IDragHandler, engine::IEndDragHandler {
      std::vector<std::string>* log;
      void OnBeginDrag(engine::PointerEventData&) override { log->push_back("begin:panel"); }
      void OnDrag(engine::PointerEventData&) override { log->push_back("drag:panel"); }
      void OnEndDrag(engine::PointerEventData&) override { log->push_back("end:panel"); }
    };
    panel->AddComponent<PanelDrag>()->log = &log_;

    events().InjectPointerDown({150, 150});
    // The move is purely sideways, so the distance from the press point equals c.move and can be
    // compared directly with the threshold.
    events().InjectPointerMove({150 + c.move, 150});
    events().InjectPointerUp({150 + c.move, 150});
    EXPECT_EQ(log_, c.expected) << "moved " << c.move;
  }
}

// A click needs the press and the release on the same object. The press at x 50 is on a (0 to 200)
// and the release at x 350 is on b (300 to 500). The up still goes to a, which took the press, and
// b hears nothing.
TEST_F(InputTest, ReleaseElsewhereIsNoClickAndClickCarriesPositionAndDuration) {
  engine::GameObject* a = Box("a", nullptr, 0, 0, 200, 200);
  engine::GameObject* b = Box("b", nullptr, 300, 0, 200, 200);
  a->AddComponent<PressRecorder>()->log = &log_;
  b->AddComponent<PressRecorder>()->log = &log_;
  events().InjectPointerDown({50, 50});
  events().InjectPointerUp({350, 50});
  EXPECT_EQ(log_, (std::vector<std::string>{"down:a", "up:a"}));

  log_.clear();
  auto* rec = a->GetComponent<PressRecorder>();
  events().InjectPointerDown({40, 60});
  // Three frames of 0.25 s pass between press and release, which gives the 0.75 s checked below.
  // The duration therefore follows the frame time that the test feeds in, not the wall clock.
  Frames(3, 0.25);
  events().InjectPointerUp({45, 65});
  ASSERT_EQ(log_, (std::vector<std::string>{"down:a", "up:a", "click:a"}));
  // The click carries the release point as its position and keeps the press point separately, so a
  // handler can tell the two apart even for a small move.
  EXPECT_EQ(rec->lastClick.position, (Vector2{45, 65}));
  EXPECT_EQ(rec->lastClick.pressPosition, (Vector2{40, 60}));
  EXPECT_NEAR(rec->lastClick.pressDuration, 0.75, 1e-9);
}

// The tap at 150, 150 lies inside both boxes: under covers 0 to 500 and over covers 100 to 300.
// Each case changes one property of over or of its group, and the click then shows whether over
// still stops the ray or lets it through to under.
TEST_F(InputTest, TopmostReceiverTakesThePress) {
  struct Case {
    const char* what;
    std::function<void(engine::GameObject* under, engine::GameObject* over, engine::GameObject* group)> setup;
    const char* expected;
  } cases[] = {
      {"the later sibling is on top", [](auto*, auto*, auto*) {}, "click:over"},
      {"a graphic that is no raycast target lets the ray through",
       [](auto*, engine::GameObject* over, auto*) { over->GetComponent<engine::Image>()->SetRaycastTarget(false); },
       "click:under"},
      {"a group that does not block rays lets them through",
       [](auto*, auto*, engine::GameObject* group) {
         group->AddComponent<engine::CanvasGroup>()->SetBlocksRaycasts(false);
       },
       "click:under"},
      {"an inactive object takes nothing", [](auto*, engine::GameObject* over, auto*) { over->SetActive(false); },
       "click:under"},
      {"a disabled graphic takes nothing",
       [](auto*, engine::GameObject* over, auto*) { over->GetComponent<engine::Image>()->SetEnabled(false); },
       "click:under"},
      {"an object without graphic is not hit",
       [](auto*, engine::GameObject* over, auto*) { engine::Destroy(over->GetComponent<engine::Image>()); },
       "click:under"},
  };
  for (const auto& c : cases) {
    engine::Scene::ResetForTests();
    log_.clear();
    engine::GameObject* under = Box("under", nullptr, 0, 0, 500, 500);
    // The group covers the whole canvas but is made without a graphic, so it takes no hit itself.
    // It exists to carry the CanvasGroup, whose setting then applies to the child over.
    engine::GameObject* group = Box("group", nullptr, 0, 0, 1080, 1920, false);
    engine::GameObject* over = Box("over", group, 100, 100, 200, 200);
    under->AddComponent<ClickOnly>()->log = &log_;
    over->AddComponent<ClickOnly>()->log = &log_;
    c.setup(under, over, group);
    // Destroy is deferred. Without this flush the Image removed by the last case would still be
    // there when the tap looks for a hit.
    engine::Scene::FlushDestroyed();
    events().InjectTap({150, 150});
    EXPECT_EQ(log_, std::vector<std::string>{c.expected}) << c.what;
  }
}

// The viewport ends at y 400, while the cell inside it runs from 300 to 600. The tap at y 350 is
// in both and reaches the cell. The tap at y 500 is inside the cell's rectangle but outside the
// mask, so it falls through to the object behind.
TEST_F(InputTest, MaskedChildIsHitOnlyInsideItsMask) {
  engine::GameObject* under = Box("under", nullptr, 0, 0, 1080, 1920);
  engine::GameObject* viewport = Box("viewport", nullptr, 0, 0, 400, 400);
  viewport->AddComponent<engine::Mask>();
  // The viewport's own image must not stop the ray, or the tap could end there. The mask goes on
  // limiting its children although its graphic is no raycast target.
  viewport->GetComponent<engine::Image>()->SetRaycastTarget(false);
  engine::GameObject* cell = Box("cell", viewport, 0, 300, 400, 300);  // half of it below the mask
  under->AddComponent<ClickOnly>()->log = &log_;
  cell->AddComponent<ClickOnly>()->log = &log_;
  events().InjectTap({200, 350});
  events().InjectTap({200, 500});
  EXPECT_EQ(log_, (std::vector<std::string>{"click:cell", "click:under"}));
}

// Three switches are tried in turn: the group, the button and the whole event system. Each is
// turned back on before the next goes off, so an unchanged count can be laid to one switch alone.
// The final tap proves that all three recover, since the count goes from 1 to 2.
TEST_F(InputTest, SwitchedOffReceiversIgnoreInput) {
  engine::GameObject* panel = Box("panel", nullptr, 0, 0, 1080, 1920, false);
  auto* group = panel->AddComponent<engine::CanvasGroup>();
  engine::GameObject* object = Box("button", panel, 0, 0, 300, 300);
  auto* button = object->AddComponent<engine::Button>();
  int clicks = 0;
  button->AddOnClick([&] { ++clicks; });
  events().InjectTap({10, 10});
  EXPECT_EQ(clicks, 1);
  group->SetInteractable(false);
  events().InjectTap({10, 10});
  EXPECT_EQ(clicks, 1);
  group->SetInteractable(true);
  button->SetInteractable(false);
  events().InjectTap({10, 10});
  EXPECT_EQ(clicks, 1);
  button->SetInteractable(true);
  events().SetEnabled(false);
  events().InjectTap({10, 10});
  EXPECT_EQ(clicks, 1);
  events().SetEnabled(true);
  events().InjectTap({10, 10});
  EXPECT_EQ(clicks, 2);
}

TEST_F(InputTest, WheelGoesToTheScrollHandlerAboveTheHit) {
  engine::GameObject* list = Box("list", nullptr, 0, 0, 500, 500, false);
  auto* rec = list->AddComponent<Recorder>();
  rec->log = &log_;
  // The cell has the graphic and so receives the ray, but it has no scroll handler. The event
  // climbs to its parent list, which has a handler and no graphic of its own.
  Box("cell", list, 0, 0, 500, 100);
  events().InjectScroll({50, 50}, {0, 2});
  events().InjectScroll({800, 800}, {0, 1});  // over nothing
  EXPECT_EQ(log_, std::vector<std::string>{"scroll:list"});
  // Wheel notches are scaled by WheelStep before the handler sees them: 2 notches arrive as twice
  // the step. The later scroll over empty canvas must not overwrite this value.
  EXPECT_EQ(rec->lastScroll, (Vector2{0, 2 * events().WheelStep()}));
}

// The pressed object disappears between down and up. The move and the release that follow must
// reach no handler, and the release must still clear the pressed state so that the next press
// starts afresh.
TEST_F(InputTest, DestroyingThePressedObjectMidPressIsSafe) {
  engine::GameObject* a = Box("a", nullptr, 0, 0, 200, 200);
  a->AddComponent<Recorder>()->log = &log_;
  events().InjectPointerDown({50, 50});
  engine::Destroy(a);
  Frames(1);  // the object is gone after this frame
  events().InjectPointerMove({150, 50});
  events().InjectPointerUp({150, 50});
  EXPECT_EQ(log_, std::vector<std::string>{"down:a"});
  EXPECT_FALSE(events().IsPointerDown());
}

TEST_F(InputTest, KeysCountForTheFrameTheyWentDown) {
  events().InstallFrameHook(false);
  events().InjectKeyDown(engine::KeyCode::Escape);
  // Escape serves as the back key, so one key press answers both questions: pressed in this frame,
  // and held.
  EXPECT_TRUE(engine::Input::BackPressed());
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  Frames(1);  // the next frame's input step forgets the press, not the hold
  EXPECT_FALSE(engine::Input::BackPressed());
  EXPECT_TRUE(engine::Input::GetKey(engine::KeyCode::Escape));
  events().InjectKeyDown(engine::KeyCode::Escape);  // a repeat is not another press
  EXPECT_FALSE(engine::Input::BackPressed());
  // Releasing the key is visible through GetKeyUp within the same frame, before another input step
  // has run.
  events().InjectKeyUp(engine::KeyCode::Escape);
  EXPECT_TRUE(engine::Input::GetKeyUp(engine::KeyCode::Escape));

  // Each row checks two independent lookups, by name and by SDL key code, which must agree on the
  // same key. Digits are accepted both bare ("1") and with the prefix ("Alpha3"). Android's back
  // button, SDLK_AC_BACK, is folded into Escape, so code that asks for Escape handles it too.
  const struct {
    const char* name;
    int sdl;
    engine::KeyCode key;
  } keys[] = {{"Escape", SDLK_ESCAPE, engine::KeyCode::Escape}, {"Space", SDLK_SPACE, engine::KeyCode::Space},
              {"1", SDLK_1, engine::KeyCode::Alpha1},            {"4", SDLK_4, engine::KeyCode::Alpha4},
              {"Alpha3", SDLK_3, engine::KeyCode::Alpha3},       {"F12", SDLK_F12, engine::KeyCode::F12},
              {"Back", SDLK_AC_BACK, engine::KeyCode::Escape}};
  for (const auto& k : keys) {
    EXPECT_EQ(engine::Input::FromName(k.name), k.key) << k.name;
    EXPECT_EQ(engine::Input::FromSdlKey(k.sdl), k.key) << k.name;
  }
  // An unknown name gives None instead of a neighbouring key, even when it looks plausible, as F13
  // does beside F12.
  EXPECT_EQ(engine::Input::FromName("F13"), engine::KeyCode::None);
  EXPECT_EQ(engine::Input::FromName("Nope"), engine::KeyCode::None);
}

TEST_F(InputTest, SdlMouseFingerAndWindowEventsMapToTheSameDispatch) {
  // A 540 × 960 output: one window pixel is two canvas pixels.
  engine::Canvas canvas;
  canvas.SetOutputSize(540, 960);
  events().SetCanvas(&canvas);
  // The box spans 200 to 400 across and 400 to 600 down in canvas pixels. The point 300, 500 is
  // its centre, and window position 150, 250 maps there when doubled.
  engine::GameObject* a = Box("a", nullptr, 200, 400, 200, 200);
  a->AddComponent<Recorder>()->log = &log_;
  struct Focus : engine::Component {
    std::vector<std::string>* log;
    void OnApplicationFocus(bool focused) override { log->push_back(focused ? "focus" : "blur"); }
    void OnApplicationQuit() override { log->push_back("quit"); }
  };
  a->AddComponent<Focus>()->log = &log_;
  Frames(1);

  // The event starts zeroed, so its mouse id is 0 and not SDL's touch id. That is what makes the
  // first press count as a real mouse.
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = 150;  // canvas 300, 500
  e.button.y = 250;
  EXPECT_TRUE(events().HandleSdlEvent(e));
  e.type = SDL_MOUSEBUTTONUP;
  events().HandleSdlEvent(e);
  // A touch also arrives as a synthetic mouse press: only the finger counts.
  e.button.which = SDL_TOUCH_MOUSEID;
  e.type = SDL_MOUSEBUTTONDOWN;
  events().HandleSdlEvent(e);
  // SDL_Event is a union, so the mouse fields share memory with the finger fields. Starting from a
  // zeroed event keeps stale button data from being read as part of the finger.
  e = SDL_Event{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 77;
  // SDL reports fingers as fractions of the window, not in pixels. 300/1080 of a 540 pixel wide
  // window is 150, which doubles to canvas x 300, the same point the mouse pressed.
  e.tfinger.x = 300.0f / 1080.0f;
  e.tfinger.y = 500.0f / 1920.0f;
  events().HandleSdlEvent(e);
  // Changing the type alone keeps the finger id and position, so the release belongs to the press
  // above and completes a click.
  e.type = SDL_FINGERUP;
  events().HandleSdlEvent(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  events().HandleSdlEvent(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  events().HandleSdlEvent(e);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  events().HandleSdlEvent(e);
  // A quit only ends the loop: the loop's owner sends OnApplicationQuit once, however the loop ended.
  EXPECT_EQ(log_, (std::vector<std::string>{"down:a", "up:a", "click:a", "down:a", "up:a", "click:a", "blur",
                                            "focus"}));
  // The quit event leaves its mark here as a request, while the log above holds no "quit".
  EXPECT_TRUE(engine::Runtime::QuitRequested());
}

}  // namespace
