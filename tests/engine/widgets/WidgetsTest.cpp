// Button, Slider, Dropdown and ScrollRect behaviour.
#include "WidgetFixture.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/ListView.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

using namespace widgets_test;
using engine::Vector2;

namespace {

// Holds the tests that need no common objects. An empty subclass is enough, since googletest names
// the suite after the fixture class and the event system reset is inherited from WidgetTest.
class WidgetsTest : public WidgetTest {};

// Walks one button through normal, pressed, normal and disabled, and checks the tint of its target
// graphic after each step. No frame is run in between, so both the injected events and the colour
// change have to take effect at once.
TEST_F(WidgetsTest, ButtonLooksFollowItsState) {
  engine::GameObject* o = Box("button", nullptr, 0, 0, 200, 100);
  auto* image = o->GetComponent<engine::Image>();
  auto* button = o->AddComponent<engine::Button>();
  button->SetTargetGraphic(image);
  const engine::Color normal{1, 1, 1, 1}, pressed{0.5f, 0.5f, 0.5f, 1}, disabled{0.2f, 0.2f, 0.2f, 0.5f};
  button->SetColors(normal, pressed, disabled);
  EXPECT_EQ(image->Color(), normal);
  events().InjectPointerDown({10, 10});
  EXPECT_EQ(button->CurrentState(), engine::Button::State::Pressed);
  EXPECT_EQ(image->Color(), pressed);
  events().InjectPointerUp({10, 10});
  EXPECT_EQ(image->Color(), normal);
  button->SetInteractable(false);
  EXPECT_EQ(button->CurrentState(), engine::Button::State::Disabled);
  EXPECT_EQ(image->Color(), disabled);
  // A press on a disabled button does not show as pressed.
  events().InjectPointerDown({10, 10});
  // The pointer is inside the button here, so only the disabled state keeps the pressed colour
  // away.
  EXPECT_EQ(image->Color(), disabled);
  events().InjectPointerUp({10, 10});
}

// Changes the listener list, and then the button's own life, from inside a click. The first
// handler removes itself while the click is still being delivered, and the second must still get
// its turn.
TEST_F(WidgetsTest, ClickHandlersMayRemoveThemselvesAndDestroyTheButton) {
  engine::GameObject* o = Box("button", nullptr, 0, 0, 200, 100);
  auto* button = o->AddComponent<engine::Button>();
  std::vector<int> calls;
  int first = 0;
  // The id exists only once AddOnClick has returned, so the handler captures the variable by
  // reference and reads it when the click comes.
  first = button->AddOnClick([&] {
    calls.push_back(1);
    button->RemoveOnClick(first);
  });
  button->AddOnClick([&] {
    calls.push_back(2);
    engine::Destroy(o);
  });
  events().InjectTap({10, 10});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  // Lets a frame pass after Destroy before the same spot is tapped again. That tap must reach
  // neither handler, so the list of calls stays at 1, 2.
  Frames(1);
  events().InjectTap({10, 10});
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
}

TEST_F(WidgetsTest, SliderRaisesChangesButNotSilentSets) {
  engine::GameObject* o = Box("slider", nullptr, 100, 0, 400, 50);
  engine::GameObject* fill = Box("fill", o, 0, 0, 0, 50);
  auto* slider = o->AddComponent<engine::Slider>();
  slider->SetFillRect(fill);
  std::vector<float> heard;
  slider->AddOnValueChanged([&](float v) { heard.push_back(v); });

  // The rows build on each other: the slider keeps its value and the heard list is not cleared
  // between them, so each row gives the whole history up to that point. Moving or removing a row
  // changes what the later ones must expect.
  const struct {
    float set;
    bool silent;
    float value;
    std::vector<float> heard;
  } steps[] = {
      {0.25f, false, 0.25f, {0.25f}},
      {0.25f, false, 0.25f, {0.25f}},  // no change, no event
      {0.5f, true, 0.5f, {0.25f}},
      {7.0f, false, 1.0f, {0.25f, 1.0f}},  // clamped
      {-3.0f, true, 0.0f, {0.25f, 1.0f}},
  };
  for (const auto& s : steps) {
    if (s.silent)
      slider->SetValueWithoutNotify(s.set);
    else
      slider->SetValue(s.set);
    // The value set is printed on failure, as it is what tells most of the rows apart.
    EXPECT_FLOAT_EQ(slider->Value(), s.value) << s.set;
    EXPECT_EQ(heard, s.heard) << s.set;
  }
  slider->SetRange(0, 10);
  slider->SetWholeNumbers(true);
  // 3.4 rounds to 3, and 3 on a range of 0 to 10 puts the right anchor of the fill at 3 / 10 =
  // 0.3.
  slider->SetValue(3.4f);
  EXPECT_FLOAT_EQ(slider->Value(), 3.0f);
  EXPECT_FLOAT_EQ(fill->Transform().AnchorMax().x, 0.3f);
  // A press at three quarters of the track.
  heard.clear();
  // The track starts at x = 100 and is 400 wide, so x = 400 is 300 / 400 = 0.75 along it, which is
  // 7.5 on the 0 to 10 range.
  events().InjectPointerDown({100 + 300, 25});
  events().InjectPointerUp({100 + 300, 25});
  EXPECT_FLOAT_EQ(slider->Value(), 8.0f);  // 7.5 rounded to a whole number
  // One entry for the whole gesture: the release at the same spot must not raise the event again.
  EXPECT_EQ(heard, std::vector<float>{8.0f});
  slider->SetInteractable(false);
  // On an enabled slider this tap, 10 / 400 along the track, would give 0.25 and round to 0, so a
  // value still at 8 shows that the tap was ignored.
  events().InjectTap({110, 25});
  EXPECT_FLOAT_EQ(slider->Value(), 8.0f);
}

TEST_F(WidgetsTest, DropdownRaisesChangesButNotSilentSets) {
  engine::GameObject* o = Box("dropdown", nullptr, 0, 0, 400, 80);
  engine::GameObject* caption = Box("caption", o, 0, 0, 400, 80, false);
  auto* text = caption->AddComponent<engine::Text>();
  // The caption covers the whole dropdown, so it is kept out of the raycast and the tap at (10,
  // 10) is left to the dropdown object.
  text->SetRaycastTarget(false);
  engine::GameObject* list = Box("list", o, 0, 80, 400, 400, false);
  auto* dropdown = o->AddComponent<engine::Dropdown>();
  dropdown->SetCaptionText(text);
  dropdown->SetTemplate(list);
  dropdown->SetItemHeight(100);
  dropdown->SetOptions({"Korean", "English", "Chinese"});
  std::vector<int> heard;
  dropdown->AddOnValueChanged([&](int v) { heard.push_back(v); });
  Frames(1);
  EXPECT_FALSE(list->ActiveSelf());

  // A silent set still has to refresh the caption; only the event is left out. Setting the same
  // value again, now with SetValue, is no change and stays quiet too.
  dropdown->SetValueWithoutNotify(1);
  EXPECT_EQ(dropdown->Value(), 1);
  EXPECT_EQ(text->GetText(), "English");
  EXPECT_TRUE(heard.empty());
  dropdown->SetValue(1);
  EXPECT_TRUE(heard.empty());
  // With three options the last index is 2, so 9 is clamped to 2, and the event carries the
  // clamped value.
  dropdown->SetValue(9);
  EXPECT_EQ(dropdown->Value(), 2);
  EXPECT_EQ(heard, std::vector<int>{2});

  // Open the list with a tap, choose the first option.
  events().InjectTap({10, 10});
  // Stops the test here if the list did not open, since the next tap is aimed at an item.
  ASSERT_TRUE(dropdown->IsExpanded());
  ASSERT_EQ(dropdown->Items().size(), 3u);
  // The list begins at y = 80 and an item is 100 high, so the first option covers 80 to 180 and y
  // = 130 is its middle.
  events().InjectTap({10, 80 + 50});
  EXPECT_FALSE(dropdown->IsExpanded());
  EXPECT_EQ(dropdown->Value(), 0);
  EXPECT_EQ(text->GetText(), "Korean");
  EXPECT_EQ(heard, (std::vector<int>{2, 0}));
}

// A 500 px view over 1500 px of content leaves 1000 px to scroll. The content's y runs from 0 at
// the top end to -1000 at the bottom end, and the numbers in the tests below rest on that.
class ScrollRectTest : public WidgetTest {
 protected:
  // The base set-up runs first, so the event system is reset before the objects that use it are
  // made.
  void SetUp() override {
    WidgetTest::SetUp();
    view_ = Box("view", nullptr, 0, 0, 500, 500);
    scroll_ = view_->AddComponent<engine::ScrollRect>();
    content_ = Box("content", view_, 0, 0, 500, 1500, false);
    scroll_->SetContent(content_);
  }
  float Y() const { return content_->Transform().AnchoredPosition().y; }
  // Presses and moves in steps of 10 px with one frame after each, so that the scroll speed is
  // measured over real frame time. The pointer is left down, and the caller must inject the
  // release. toY is reached exactly only when the distance is a multiple of 10.
  void Drag(float fromY, float toY) {
    events().InjectPointerDown({250, fromY});
    const float step = fromY < toY ? 10.0f : -10.0f;
    for (float y = fromY + step; (step > 0 ? y <= toY : y >= toY); y += step) {
      events().InjectPointerMove({250, y});
      Frames(1);
    }
  }

  engine::GameObject* view_ = nullptr;
  engine::GameObject* content_ = nullptr;
  engine::ScrollRect* scroll_ = nullptr;
};

TEST_F(ScrollRectTest, NormalisedPositionMapsTheEnds) {
  const struct {
    // y is -(1 - normalized) * 1000: 0.25 gives -750.
    float normalized;
    float y;
  } cases[] = {{1.0f, 0}, {0.0f, -1000}, {0.5f, -500}, {0.25f, -750}};
  for (const auto& c : cases) {
    scroll_->SetVerticalNormalizedPosition(c.normalized);
    EXPECT_NEAR(Y(), c.y, 1e-3) << c.normalized;
    EXPECT_NEAR(scroll_->VerticalNormalizedPosition(), c.normalized, 1e-5) << c.normalized;
  }
}

TEST_F(ScrollRectTest, PulledPastTheTopItStretchesLessAndSpringsBack) {
  Drag(100, 300);
  // Rubber band: the content follows less than the 200 px the finger moved, but it follows.
  EXPECT_GT(Y(), 20);
  EXPECT_LT(Y(), 200);
  EXPECT_LT(scroll_->OutOfBounds().y, 0);  // wants to move back up (y grows downward)
  events().InjectPointerUp({250, 300});
  // 120 frames are two seconds at the default step. By then the content must rest exactly on the
  // edge with no speed left, not merely be close to it.
  Frames(120);
  EXPECT_FLOAT_EQ(Y(), 0);
  EXPECT_EQ(scroll_->Velocity(), (Vector2{0, 0}));

  // The same at the bottom end.
  scroll_->SetVerticalNormalizedPosition(0);
  Drag(400, 200);
  EXPECT_LT(Y(), -1000);
  events().InjectPointerUp({250, 200});
  Frames(120);
  EXPECT_FLOAT_EQ(Y(), -1000);
}

TEST_F(ScrollRectTest, InertiaCarriesOnAndSlowsDown) {
  events().InstallFrameHook(false);
  // Starting at -500 leaves room on both sides: the drag ends near -600, far from the -1000 end,
  // so the glide is not mixed with the spring at the edge.
  scroll_->SetVerticalNormalizedPosition(0.5f);
  Drag(400, 300);  // 10 px per frame upwards
  events().InjectPointerUp({250, 300});
  const float atRelease = Y();
  Frames(1);
  // Upward movement is negative here. 10 px in 1/60 s is about -600 px per second, and slowing
  // down means rising towards 0.
  const float v1 = scroll_->Velocity().y;
  EXPECT_LT(v1, 0);
  EXPECT_LT(Y(), atRelease);
  EXPECT_TRUE(engine::Runtime::IsWaitingOnTime());  // the loop must not idle while it glides
  Frames(10);
  EXPECT_GT(scroll_->Velocity().y, v1);  // slower
  // A press stops it.
  events().InjectPointerDown({250, 250});
  // Checked before any frame runs, so the press itself has to clear the speed.
  EXPECT_EQ(scroll_->Velocity(), (Vector2{0, 0}));
  events().InjectPointerUp({250, 250});
  Frames(1);
  EXPECT_FALSE(engine::Runtime::IsWaitingOnTime());
}

TEST_F(ScrollRectTest, WheelMovesTheContentAndClampedStopsAtTheEnds) {
  scroll_->SetVerticalNormalizedPosition(0.5f);
  events().InjectScroll({250, 250}, {0, -1});  // shows what is below
  // The step is asked from the event system, so the test holds for whatever wheel step is set.
  EXPECT_NEAR(Y(), -500 - events().WheelStep(), 1e-3);
  scroll_->SetMovement(engine::ScrollRect::MovementType::Clamped);
  events().InjectScroll({250, 250}, {0, 100});
  EXPECT_NEAR(Y(), 0, 1e-3);
  // With both axes off the wheel must do nothing. The content is at the top and the delta points
  // down, so a scroll that got through would show as a negative y.
  scroll_->SetHorizontal(false);
  scroll_->SetVertical(false);
  events().InjectScroll({250, 250}, {0, -1});
  EXPECT_NEAR(Y(), 0, 1e-3);
}

// Builds widgets from scene text and checks that their fields arrive, including references to
// other objects: "Content" is found below the object that names it, and "." is that object itself.
TEST_F(WidgetsTest, WidgetsLoadFromSceneFiles) {
  auto tmpl = engine::SceneTemplate::Parse(R"({
    "name": "Root",
    "children": [
      {"name": "Scroll", "components": [
        {"type": "Image"},
        {"type": "ScrollRect", "fields": {"content": "Content", "movementType": "Clamped", "elasticity": 0.3}},
        {"type": "ListView", "fields": {"paddingTop": 12, "spacing": 4}}],
       "children": [{"name": "Content"}]},
      {"name": "Ok", "components": [{"type": "Image"},
        {"type": "Button", "fields": {"interactable": false, "targetGraphic": "."}}]},
      {"name": "Volume", "components": [
        {"type": "Slider", "fields": {"value": 4, "maxValue": 10, "wholeNumbers": true}}]},
      {"name": "Language", "components": [{"type": "Dropdown", "fields": {"options": ["a", "b"], "value": 1}}]},
      {"name": "Anim", "components": [{"type": "Image"}, {"type": "Animator", "fields": {"triggers": ["Go"]}}]}
    ]})",
                                           "widgets.json");
  ASSERT_TRUE(tmpl);
  engine::SceneLoadResult result = tmpl->Build(nullptr);
  ASSERT_TRUE(result.root) << result.error;
  Frames(1);
  auto* scroll = result.root->Find("Scroll")->GetComponent<engine::ScrollRect>();
  ASSERT_TRUE(scroll);
  EXPECT_EQ(scroll->Content(), result.root->Find("Scroll/Content"));
  EXPECT_EQ(scroll->Movement(), engine::ScrollRect::MovementType::Clamped);
  EXPECT_FLOAT_EQ(result.root->Find("Scroll")->GetComponent<engine::ListView>()->PaddingTop(), 12);
  auto* ok = result.root->Find("Ok")->GetComponent<engine::Button>();
  EXPECT_FALSE(ok->Interactable());
  EXPECT_EQ(ok->TargetGraphic(), result.root->Find("Ok")->GetComponent<engine::Image>());
  auto* volume = result.root->Find("Volume")->GetComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(volume->Value(), 4);  // not clamped to the default range before maxValue was read
  EXPECT_EQ(result.root->Find("Language")->GetComponent<engine::Dropdown>()->Value(), 1);

  auto bad = engine::SceneTemplate::Parse(
      R"({"name": "Root", "components": [{"type": "ScrollRect", "fields": {"movementType": "Bouncy"}}]})", "bad.json");
  // The text is well-formed, so parsing succeeds. The unknown movement type comes out only in
  // Build, which must return no root and an error that names the field.
  ASSERT_TRUE(bad);
  engine::SceneLoadResult failed = bad->Build(nullptr);
  EXPECT_FALSE(failed.root);
  EXPECT_NE(failed.error.find("movementType"), std::string::npos) << failed.error;
}

}  // namespace
