#include "shell/kit/KeyboardNavigator.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Slider.h"

namespace vask::UIExtension {
namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector2;

Vector2 Centre(const GameObject* object) { return object->Transform().CanvasRect().Center(); }

// The object a press at a point goes to: the first one up from the hit that takes clicks or presses.
GameObject* PressTarget(Vector2 point) {
  GameObject* hit = engine::EventSystem::Get().RaycastObject(point);
  if (!hit) return nullptr;
  GameObject* click = engine::EventSystem::FindHandler<engine::IPointerClickHandler>(hit);
  GameObject* down = engine::EventSystem::FindHandler<engine::IPointerDownHandler>(hit);
  if (!click) return down;
  if (!down) return click;
  // The nearer of the two to the hit.
  return click->IsChildOf(down) || click == down ? click : down;
}

bool TakesInput(const GameObject& object) {
  for (size_t i = 0; i < object.ComponentCount(); ++i) {
    engine::Component* c = object.ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (auto* button = dynamic_cast<engine::Button*>(c)) return button->IsInteractable();
    if (auto* slider = dynamic_cast<engine::Slider*>(c)) return slider->IsInteractable();
    if (dynamic_cast<engine::IPointerClickHandler*>(c)) return true;
  }
  return false;
}

engine::Slider* SliderOf(GameObject* object) {
  engine::Slider* slider = object ? object->GetComponent<engine::Slider>() : nullptr;
  return slider && slider->IsActiveAndEnabled() && slider->IsInteractable() ? slider : nullptr;
}

// How far `to` lies from `from` in a direction, or infinity when it is not that way. Straying across the
// direction counts double, so the neighbour in line wins over a nearer one off to the side.
float DistanceToward(Vector2 from, Vector2 to, Vector2 direction) {
  const Vector2 d{to.x - from.x, to.y - from.y};
  const float along = d.x * direction.x + d.y * direction.y;
  if (along <= 1.0f) return std::numeric_limits<float>::infinity();
  const float across = std::abs(d.x * direction.y - d.y * direction.x);
  return along + 2.0f * across;
}

}  // namespace

bool KeyboardNavigator::Reachable(GameObject* object) const {
  const engine::Rect rect = object->Transform().CanvasRect();
  return rect.width > 0 && rect.height > 0 && PressTarget(rect.Center()) == object;
}

std::vector<GameObject*> KeyboardNavigator::Pressable() const {
  std::vector<GameObject*> found;
  Owner()->ForEachInTree([&](GameObject& object) {
    if (object.ActiveInHierarchy() && !object.IsDestroyed() && &object != ring && TakesInput(object) &&
        Reachable(&object))
      found.push_back(&object);
  });
  std::stable_sort(found.begin(), found.end(), [](const GameObject* a, const GameObject* b) {
    const engine::Rect ra = a->Transform().CanvasRect();
    const engine::Rect rb = b->Transform().CanvasRect();
    // A row is what overlaps vertically; within it, left to right.
    if (ra.y + ra.height <= rb.y) return true;
    if (rb.y + rb.height <= ra.y) return false;
    return ra.x < rb.x;
  });
  return found;
}

void KeyboardNavigator::Focus(GameObject* object) {
  focused_ = object;
  if (object) lastCentre_ = Centre(object);
  PlaceRing();
}

void KeyboardNavigator::MoveFocus(Move move) {
  keyboardMode_ = true;
  const std::vector<GameObject*> pressable = Pressable();
  if (pressable.empty()) return Focus(nullptr);
  const auto at = std::find(pressable.begin(), pressable.end(), focused_);
  if (at == pressable.end()) {
    // Nothing focused yet, or the focus went: its nearest neighbour, the first one to start with.
    GameObject* nearest = pressable.front();
    if (focused_ || lastCentre_.x != 0 || lastCentre_.y != 0) {
      float best = std::numeric_limits<float>::infinity();
      for (GameObject* o : pressable) {
        const Vector2 c = Centre(o);
        const float d = std::hypot(c.x - lastCentre_.x, c.y - lastCentre_.y);
        if (d < best) best = d, nearest = o;
      }
    }
    return Focus(nearest);
  }
  if (move == Move::Next) return Focus(std::next(at) == pressable.end() ? pressable.front() : *std::next(at));
  if (engine::Slider* slider = SliderOf(focused_); slider && (move == Move::Left || move == Move::Right)) {
    const float range = slider->MaxValue() - slider->MinValue();
    const float step = slider->WholeNumbers() ? 1.0f : range / 10.0f;
    slider->SetValue(slider->Value() + (move == Move::Right ? step : -step));
    return;
  }
  const Vector2 direction = move == Move::Up     ? Vector2{0, -1}
                            : move == Move::Down ? Vector2{0, 1}
                            : move == Move::Left ? Vector2{-1, 0}
                                                 : Vector2{1, 0};
  const Vector2 from = Centre(focused_);
  GameObject* best = nullptr;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (GameObject* o : pressable) {
    const float d = DistanceToward(from, Centre(o), direction);
    if (d < bestDistance) bestDistance = d, best = o;
  }
  if (best) return Focus(best);
  // Nothing further that way: a list the focus is in scrolls on, bringing more of it within reach.
  if (direction.y != 0) engine::EventSystem::Get().InjectScroll(from, {0, -direction.y});
}

void KeyboardNavigator::PressFocused() {
  keyboardMode_ = true;
  const std::vector<GameObject*> pressable = Pressable();
  if (std::find(pressable.begin(), pressable.end(), focused_) == pressable.end()) return MoveFocus(Move::Next);
  if (SliderOf(focused_)) return;  // a slider moves with Left and Right; a tap would jump it
  engine::EventSystem::Get().InjectTap(Centre(focused_));
}

void KeyboardNavigator::Update() {
  if (engine::EventSystem::Get().IsPointerDown()) {
    keyboardMode_ = false;
    focused_ = nullptr;
  }
  if (!engine::EventSystem::Get().Enabled()) return;
  using engine::Input;
  if (Input::GetKeyDown(KeyCode::Tab)) MoveFocus(Move::Next);
  if (Input::GetKeyDown(KeyCode::UpArrow)) MoveFocus(Move::Up);
  if (Input::GetKeyDown(KeyCode::DownArrow)) MoveFocus(Move::Down);
  if (Input::GetKeyDown(KeyCode::LeftArrow)) MoveFocus(Move::Left);
  if (Input::GetKeyDown(KeyCode::RightArrow)) MoveFocus(Move::Right);
  if (Input::GetKeyDown(KeyCode::Return)) PressFocused();
}

void KeyboardNavigator::LateUpdate() {
  if (keyboardMode_ && focused_) {
    // The focus may have gone under a popup, off the screen or out of the scene: it moves to its nearest
    // neighbour (pointers are compared, never followed, until found among the living).
    const std::vector<GameObject*> pressable = Pressable();
    if (std::find(pressable.begin(), pressable.end(), focused_) == pressable.end()) {
      focused_ = nullptr;
      MoveFocus(Move::Next);
    }
  }
  PlaceRing();
}

void KeyboardNavigator::PlaceRing() {
  if (!ring) return;
  const bool show = keyboardMode_ && focused_;
  if (ring->ActiveSelf() != show) ring->SetActive(show);
  if (!show) return;
  if (ring->Parent() && ring->SiblingIndex() != static_cast<int>(ring->Parent()->ChildCount()) - 1)
    ring->SetAsLastSibling();
  const engine::Rect target = focused_->Transform().CanvasRect();
  const engine::Rect parent = ring->Parent() ? ring->Parent()->Transform().CanvasRect() : target;
  // Around the widget, but never past the screen's edge (a full-screen card gets a frame inside it).
  const float left = std::max(parent.x, target.x - ringPadding);
  const float top = std::max(parent.y, target.y - ringPadding);
  const float right = std::min(parent.x + parent.width, target.x + target.width + ringPadding);
  const float bottom = std::min(parent.y + parent.height, target.y + target.height + ringPadding);
  engine::RectTransform& t = ring->Transform();
  t.SetAnchors({0, 0}, {0, 0});
  t.SetPivot({0, 0});
  t.SetAnchoredPosition({left - parent.x, top - parent.y});
  t.SetSizeDelta({std::max(0.0f, right - left), std::max(0.0f, bottom - top)});
}

void KeyboardNavigator::DeclareFields(engine::FieldTable<KeyboardNavigator>& t) {
  t.Field("ring", &KeyboardNavigator::ring).Field("ringPadding", &KeyboardNavigator::ringPadding);
}

}  // namespace vask::UIExtension
