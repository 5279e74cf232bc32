/*
 * Moves a content object inside a viewport by drag, wheel, glide and normalized position, and
 * tells listeners where it is. ContentBounds and ViewBounds measure both in the viewport's own
 * units, CalculateOffset compares them and gives the move that brings the content back within its
 * limits, and ToContentParent converts moves to the units of the content's anchored position.
 * During a drag OnDrag places the content and LateUpdate measures its speed; afterwards LateUpdate
 * uses that velocity_ to glide, or springs the content back to its edge. Y grows downward.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {

// Gives the distance the content may show beyond its edge for a pull of overStretching, with the
// same sign. It grows ever more slowly and stays below viewSize: a pull of 100 in a view of 400
// shows about 48.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  return (1.0f - 1.0f / ((std::fabs(overStretching) * 0.55f / viewSize) + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards `target` (the usual SmoothDamp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float exp = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  // The velocity is both input and output: the caller must keep it between frames for the motion
  // to stay smooth.
  velocity = (velocity - omega * temp) * exp;
  float output = target + (change + temp) * exp;
  // Never overshoot the target.
  if ((target - current > 0.0f) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0.0f;
  }
  return output;
}

float Axis(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float& Axis(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

}  // namespace

GameObject* ScrollRect::Viewport() const { return viewport_ ? viewport_ : Owner(); }

ScrollRect::Bounds ScrollRect::ViewBounds() const {
  GameObject* view = Viewport();
  if (!view) return {};
  return {Vector2{}, view->Transform().Size()};
}

// The content's rectangle relative to the viewport's corner, in viewport units. With the view at
// canvas x 100 and scale 2, content at canvas x 60 and 400 wide spans -20 to 180. A zero scale is
// replaced by 1 to avoid dividing by it.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
  GameObject* view = Viewport();
  if (!content_ || !view) return {};
  const Rect c = content_->Transform().CanvasRect();
  const Rect v = view->Transform().CanvasRect();
  const Vector2 scale = view->Transform().CanvasScale();
  const Vector2 s{scale.x != 0 ? scale.x : 1.0f, scale.y != 0 ? scale.y : 1.0f};
  Bounds b{Vector2{(c.x - v.x) / s.x, (c.y - v.y) / s.y},
           Vector2{(c.x + c.width - v.x) / s.x, (c.y + c.height - v.y) / s.y}};
  // Content smaller than the view is placed by its pivot: it counts as filling the view around it.
  const Bounds view_ = ViewBounds();
  const Vector2 pivot = content_->Transform().Pivot();
  for (int axis = 0; axis < 2; ++axis) {
    // With a view 300 high and content 200 high there are 100 to spare: pivot 0 adds all of it at
    // the bottom, so the content rests at the top; pivot 0.5 adds 50 on either side, so it rests
    // centred.
    const float excess = (Axis(view_.max, axis) - Axis(view_.min, axis)) - (Axis(b.max, axis) - Axis(b.min, axis));
    if (excess > 0) {
      Axis(b.min, axis) -= excess * Axis(pivot, axis);
      Axis(b.max, axis) += excess * (1.0f - Axis(pivot, axis));
    }
  }
  return b;
}

// The real size in viewport units, without the padding ContentBounds adds to small content.
Vector2 ScrollRect::ContentSize() const {
  GameObject* view = Viewport();
  if (!content_ || !view) return {};
  const Rect c = content_->Transform().CanvasRect();
  const Vector2 scale = view->Transform().CanvasScale();
  return {scale.x != 0 ? c.width / scale.x : c.width, scale.y != 0 ? c.height / scale.y : c.height};
}

Vector2 ScrollRect::ViewportSize() const {
  GameObject* view = Viewport();
  return view ? view->Transform().Size() : Vector2{};
}

// Tries a move of delta without making it and returns the correction that would still be needed,
// zero when the content stays within its limits. Axes that do not scroll are left at zero, as is
// everything in Unrestricted mode.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted || !content_) return offset;
  const Bounds view = ViewBounds();
  Bounds content = ContentBounds();
  content.min += delta;
  content.max += delta;
  const bool axes[2] = {horizontal_, vertical_};
  for (int axis = 0; axis < 2; ++axis) {
    if (!axes[axis]) continue;
    // View 0..300, content 0..1000: moved by +40 a gap opens at the start and the offset is -40;
    // moved by -750 the end lies at 250 and the offset is +50. Both gaps cannot occur together, as
    // ContentBounds is at least as large as the view.
    if (Axis(content.min, axis) > Axis(view.min, axis))
      Axis(offset, axis) = Axis(view.min, axis) - Axis(content.min, axis);
    else if (Axis(content.max, axis) < Axis(view.max, axis))
      Axis(offset, axis) = Axis(view.max, axis) - Axis(content.max, axis);
  }
  return offset;
}

Vector2 ScrollRect::OutOfBounds() const { return CalculateOffset(Vector2{}); }

Vector2 ScrollRect::ContentPosition() const {
  return content_ ? content_->Transform().AnchoredPosition() : Vector2{};
}

// Goes through canvas scale: with the view at scale 2 and the content's parent at scale 1, a move
// of 10 becomes 20. Content directly under the viewport needs no conversion.
Vector2 ScrollRect::ToContentParent(Vector2 delta) const {
  GameObject* view = Viewport();
  if (!content_ || !view) return delta;
  const GameObject* parent = content_->Parent();
  if (parent == view) return delta;
  const Vector2 vs = view->Transform().CanvasScale();
  const Vector2 ps = parent ? parent->Transform().CanvasScale() : Vector2{1, 1};
  return {ps.x != 0 ? delta.x * vs.x / ps.x : delta.x, ps.y != 0 ? delta.y * vs.y / ps.y : delta.y};
}

// An axis that does not scroll keeps its current value, and a position that changes nothing
// notifies nobody.
void ScrollRect::SetContentPosition(Vector2 position) {
  if (!content_) return;
  const Vector2 current = content_->Transform().AnchoredPosition();
  if (!horizontal_) position.x = current.x;
  if (!vertical_) position.y = current.y;
  if (position == current) return;
  content_->Transform().SetAnchoredPosition(position);
  NotifyMoved();
}

// Applies no limit itself; content left outside is brought back by LateUpdate in the Elastic and
// Clamped modes.
void ScrollRect::MoveContent(Vector2 delta) { SetContentPosition(ContentPosition() + ToContentParent(delta)); }

void ScrollRect::NotifyMoved() {
  if (listeners_.empty()) return;
  const Vector2 normalized = NormalizedPosition();
  // By index: a listener may add or remove listeners.
  for (size_t i = 0; i < listeners_.size(); ++i) {
    // Called through a copy, because a listener that changes the list can move or destroy the
    // stored function while it runs.
    auto fn = listeners_[i].fn;
    if (fn) fn(normalized);
  }
}

// Vertical: the share of the scrollable range hidden below the view (1 at the top); horizontal: the share
// hidden to the left (0 at the left).
float ScrollRect::NormalizedAxis(int axis) const {
  const Bounds view = ViewBounds();
  const Bounds content = ContentBounds();
  // Content 1000 high in a view of 300 has a range of 700. At the top 700 are hidden below, giving
  // 1; scrolled down by 175 it is 525 / 700 = 0.75. Content pulled past an end gives values
  // outside 0..1.
  const float range = (Axis(content.max, axis) - Axis(content.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
  const float hidden = axis == 1 ? content.max.y - view.max.y : view.min.x - content.min.x;
  if (range <= 0.0f) return hidden > 0.0f ? 1.0f : 0.0f;
  return hidden / range;
}

void ScrollRect::SetNormalizedAxis(int axis, float value) {
  if (!content_) return;
  const Bounds view = ViewBounds();
  const Bounds content = ContentBounds();
  const float range = (Axis(content.max, axis) - Axis(content.min, axis)) - (Axis(view.max, axis) - Axis(view.min, axis));
  // The inverse of NormalizedAxis: for 0.75 in that example the lower edge belongs at 300 + 0.75 *
  // 700 = 825, so content at the top moves by 825 - 1000 = -175.
  const float delta = axis == 1 ? (view.max.y + value * range) - content.max.y : (view.min.x - value * range) - content.min.x;
  if (std::fabs(delta) < 0.001f) return;
  Vector2 moved;
  Axis(moved, axis) = delta;
  Vector2 p = ContentPosition();
  Axis(p, axis) += Axis(ToContentParent(moved), axis);
  // Set directly rather than through SetContentPosition, so it also works on an axis that users
  // cannot scroll.
  content_->Transform().SetAnchoredPosition(p);
  NotifyMoved();
}

float ScrollRect::VerticalNormalizedPosition() const { return NormalizedAxis(1); }
void ScrollRect::SetVerticalNormalizedPosition(float value) { SetNormalizedAxis(1, value); }
float ScrollRect::HorizontalNormalizedPosition() const { return NormalizedAxis(0); }
void ScrollRect::SetHorizontalNormalizedPosition(float value) { SetNormalizedAxis(0, value); }

int ScrollRect::AddOnValueChanged(std::function<void(Vector2)> listener) {
  // The id comes from a counter that only rises, so removing a listener never frees its id for
  // another one.
  listeners_.push_back({nextListener_, std::move(listener)});
  return nextListener_++;
}

void ScrollRect::RemoveOnValueChanged(int id) {
  listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
                   listeners_.end());
}

// Stops a glide. Content outside its limits still springs back, since LateUpdate looks at the
// offset as well as the velocity.
void ScrollRect::OnInitializePotentialDrag(PointerEventData&) { velocity_ = Vector2{}; }

void ScrollRect::OnBeginDrag(PointerEventData& event) {
  if (!IsActiveAndEnabled() || !Viewport()) return;
  // From the press, not from where the threshold was crossed: the content follows the finger exactly.
  pointerStart_ = Viewport()->Transform().CanvasToLocal(event.pressPosition);
  contentStart_ = ContentPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& event) {
  if (!dragging_ || !IsActiveAndEnabled() || !Viewport()) return;
  const Vector2 local = Viewport()->Transform().CanvasToLocal(event.position);
  // Computed from the start of the drag, not from the last event, so the resistance applied below
  // does not build up from one event to the next.
  Vector2 position = contentStart_ + ToContentParent(local - pointerStart_);
  const Vector2 offset = ToContentParent(CalculateOffset(position - ContentPosition()));
  // Puts the position on the edge. Clamped stops there; Elastic then lets it out again by the
  // reduced distance, so a pull of 100 past the edge of a 400 view ends about 48 beyond it.
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    const Bounds view = ViewBounds();
    for (int axis = 0; axis < 2; ++axis)
      if (Axis(offset, axis) != 0)
        Axis(position, axis) -= RubberDelta(Axis(offset, axis), Axis(view.max, axis) - Axis(view.min, axis));
  }
  SetContentPosition(position);
}

// Leaves velocity_ as it is: LateUpdate turns it into the glide.
void ScrollRect::OnEndDrag(PointerEventData&) { dragging_ = false; }

void ScrollRect::OnScroll(PointerEventData& event) {
  if (!IsActiveAndEnabled()) return;
  Vector2 delta = event.scrollDelta;
  // A one-axis area takes the larger wheel axis as its own.
  if (vertical_ && !horizontal_) {
    // In a vertical area a wheel delta of (3, 1) scrolls by 3.
    if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
    delta.x = 0;
  }
  if (horizontal_ && !vertical_) {
    if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
    delta.y = 0;
  }
  Vector2 position = ContentPosition() + ToContentParent(delta * scrollSensitivity_);
  // Elastic content may be wheeled past its end here; LateUpdate then springs it back.
  if (movementType_ == MovementType::Clamped)
    position += ToContentParent(CalculateOffset(position - ContentPosition()));
  velocity_ = Vector2{};
  SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
  if (!content_) return;
  const float dt = Time::UnscaledDeltaTime();
  const Vector2 offset = ToContentParent(CalculateOffset(Vector2{}));
  // While a drag is on, OnDrag alone places the content, so spring and glide must stay out of its
  // way.
  if (!dragging_ && (offset != Vector2{} || velocity_ != Vector2{}) && dt > 0) {
    Vector2 position = ContentPosition();
    for (int axis = 0; axis < 2; ++axis) {
      float& speed = Axis(velocity_, axis);
      if (movementType_ == MovementType::Elastic && Axis(offset, axis) != 0) {
        Axis(position, axis) = SmoothDamp(Axis(position, axis), Axis(position, axis) + Axis(offset, axis), speed,
                                          elasticity_, dt);
        if (std::fabs(speed) < 1.0f) speed = 0;
      } else if (inertia_) {
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.1, a
        // speed of 1000 falls to 100 in a second. Below 1 it is cut to 0, as the decay alone would
        // never end.
        speed *= std::pow(decelerationRate_, dt);
        if (std::fabs(speed) < 1.0f) speed = 0;
        Axis(position, axis) += speed * dt;
      } else {
        speed = 0;
      }
    }
    if (movementType_ == MovementType::Clamped)
      position += ToContentParent(CalculateOffset(position - ContentPosition()));
    // An elastic spring that arrives snaps exactly onto the end.
    SetContentPosition(position);
    // Measured again after the move. A tiny remainder would otherwise keep this block running and
    // the area reported as moving.
    const Vector2 rest = CalculateOffset(Vector2{});
    if (velocity_ == Vector2{} && std::fabs(rest.x) < 0.01f && std::fabs(rest.y) < 0.01f && rest != Vector2{})
      SetContentPosition(ContentPosition() + ToContentParent(rest));
  }
  if (dragging_ && inertia_ && dt > 0) {
    const Vector2 current = ContentPosition();
    if (hasPrev_) {
      const Vector2 newVelocity = (current - prevPosition_) / dt;
      // Blends in the latest speed by dt * 10, about a sixth at 60 frames a second and all of it
      // from 0.1 s up. A finger held still feeds in zeros, so a pause before release leaves little
      // glide.
      velocity_ = Lerp(velocity_, newVelocity, std::min(1.0f, dt * 10.0f));
    }
  }
  // Recorded when no drag is on too, so the first speed sample of a drag spans one frame and not
  // the time since the last drag.
  prevPosition_ = ContentPosition();
  hasPrev_ = true;
  EventSystem::SetMoving(moving_, !dragging_ && (velocity_ != Vector2{} || CalculateOffset(Vector2{}) != Vector2{}));
}

// Ends the drag and withdraws the moving state, which a glide cut short here would otherwise leave
// set.
void ScrollRect::OnDisable() {
  dragging_ = false;
  EventSystem::SetMoving(moving_, false);
}

ScrollRect::~ScrollRect() { EventSystem::SetMoving(moving_, false); }

}  // namespace engine

#include "engine/ui/ComponentRegistry.h"

namespace engine {

// Ties the field names used in data to the members; velocity, drag state and listeners are not
// among them.
void ScrollRect::DeclareFields(FieldTable<ScrollRect>& t) {
  t.Field("content", &ScrollRect::content_)
      .Field("viewport", &ScrollRect::viewport_)
      .Field("horizontal", &ScrollRect::horizontal_)
      .Field("vertical", &ScrollRect::vertical_)
      .Enum("movementType", &ScrollRect::movementType_,
            {{"Unrestricted", MovementType::Unrestricted},
             {"Elastic", MovementType::Elastic},
             {"Clamped", MovementType::Clamped}})
      .Field("elasticity", &ScrollRect::elasticity_)
      .Field("inertia", &ScrollRect::inertia_)
      .Field("decelerationRate", &ScrollRect::decelerationRate_)
      .Field("scrollSensitivity", &ScrollRect::scrollSensitivity_);
}

}  // namespace engine
