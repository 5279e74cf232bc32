/*
 * Holds a number within a range, takes it from code or the pointer, and shows it by moving the
 * anchors of two optional rects. Presses and drags become a fraction of the track, then a value,
 * and end in Set just as calls from code do. Set clamps, redraws and only then tells the
 * listeners, so they find the rects already up to date. A new range or direction redraws by
 * itself, because the value's place can move while the value stays.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"

namespace engine {

float Slider::Clamp(float value) const {
  // NaN would pass through std::clamp and then differ from every stored value, so anything not
  // finite becomes minValue_.
  if (!std::isfinite(value)) value = minValue_;
  // std::clamp needs its low end first, and a range may run backwards, say from 10 to 0.
  value = std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  return wholeNumbers_ ? std::round(value) : value;
}

void Slider::SetRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  Set(value_, true);
  // Set returns early when the value is unchanged, yet its place may have moved: 5 sits at 0.5 in
  // 0 to 10 but at 0.25 in 0 to 20.
  UpdateVisuals();
}

void Slider::SetWholeNumbers(bool on) {
  wholeNumbers_ = on;
  Set(value_, true);
}

void Slider::SetValue(float value) { Set(value, true); }

void Slider::SetValueWithoutNotify(float value) { Set(value, false); }

void Slider::Set(float value, bool notify) {
  value = Clamp(value);
  if (value == value_) return;
  value_ = value;
  UpdateVisuals();
  if (!notify) return;
  // The calls go over a copy, so a listener may add or remove listeners meanwhile; one removed
  // during the round is still called in it.
  const auto listeners = listeners_;
  for (const auto& l : listeners)
    if (l.fn) l.fn(value_);
}

float Slider::NormalizedValue() const {
  if (maxValue_ == minValue_) return 0.0f;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float value) { SetValue(minValue_ + std::clamp(value, 0.0f, 1.0f) * (maxValue_ - minValue_)); }

// Gates pointer input only; the setters work on a disabled slider too.
bool Slider::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableFor(Owner());
}

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

int Slider::AddOnValueChanged(std::function<void(float)> listener) {
  listeners_.push_back({nextListener_, std::move(listener)});
  return nextListener_++;
}

void Slider::RemoveOnValueChanged(int id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
      listeners_.end());
}

void Slider::UpdateVisuals() {
  const float t = NormalizedValue();
  const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  // Canvas y grows downward: bottom-to-top fills from anchor y 1 upwards.
  const bool reversed = direction_ == Direction::RightToLeft || direction_ == Direction::BottomToTop;
  // With t at 0.25 the fill spans anchors 0 to 0.25, or 0.75 to 1 when reversed.
  const float lo = reversed ? 1.0f - t : 0.0f;
  const float hi = reversed ? 1.0f : t;
  if (fillRect_) {
    RectTransform& r = fillRect_->Transform();
    Vector2 mn = r.AnchorMin(), mx = r.AnchorMax();
    (vertical ? mn.y : mn.x) = lo;
    (vertical ? mx.y : mx.x) = hi;
    r.SetAnchors(mn, mx);
  }
  if (handleRect_) {
    RectTransform& r = handleRect_->Transform();
    const float at = reversed ? 1.0f - t : t;
    Vector2 mn = r.AnchorMin(), mx = r.AnchorMax();
    (vertical ? mn.y : mn.x) = at;
    (vertical ? mx.y : mx.x) = at;
    r.SetAnchors(mn, mx);
  }
}

void Slider::UpdateFromPointer(const PointerEventData& event) {
  // Measured along the fill's parent (the track) when there is one, else along the slider itself.
  GameObject* track = fillRect_ && fillRect_->Parent() ? fillRect_->Parent()
                      : handleRect_ && handleRect_->Parent() ? handleRect_->Parent()
                                                             : Owner();
  const Rect r = track->Transform().CanvasRect();
  const bool vertical = direction_ == Direction::BottomToTop || direction_ == Direction::TopToBottom;
  const float length = vertical ? r.height : r.width;
  if (length <= 0) return;
  float t = vertical ? (event.position.y - r.y) / length : (event.position.x - r.x) / length;
  // On a track at y 100 with height 200, a pointer at y 150 gives 0.25, so 0.75 for bottom-to-top.
  // Past the ends, SetNormalizedValue clamps.
  if (direction_ == Direction::RightToLeft || direction_ == Direction::BottomToTop) t = 1.0f - t;
  SetNormalizedValue(t);
}

void Slider::OnPointerDown(PointerEventData& event) {
  if (IsInteractable()) UpdateFromPointer(event);
}

void Slider::OnInitializePotentialDrag(PointerEventData&) {}

void Slider::OnDrag(PointerEventData& event) {
  if (IsInteractable()) UpdateFromPointer(event);
}

void Slider::DeclareFields(FieldTable<Slider>& t) {
  t.Field("minValue", &Slider::minValue_)
      .Field("maxValue", &Slider::maxValue_)
      .Field("wholeNumbers", &Slider::wholeNumbers_)
      .Field("value", &Slider::value_)
      .Field("interactable", &Slider::interactable_)
      .Enum("direction", &Slider::direction_,
            {{"LeftToRight", Direction::LeftToRight},
             {"RightToLeft", Direction::RightToLeft},
             {"BottomToTop", Direction::BottomToTop},
             {"TopToBottom", Direction::TopToBottom}})
      .Field("fillRect", &Slider::fillRect_)
      .Field("handleRect", &Slider::handleRect_);
}

}  // namespace engine
