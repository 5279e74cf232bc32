/*
 * Turns anchors, pivot, offsets and scales into sizes and canvas positions. Resolve recurses up to
 * the canvas and places each object within its parent's result, and the canvas queries build on
 * it. Nothing is cached, so a setter shows in the next query, and each query walks the ancestors
 * again.
 */
#include "engine/scene/RectTransform.h"

#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"

namespace engine {

// In a parent 1080 wide, anchors 0 and 1 with a delta of -20 give 1060; equal anchors leave just
// the delta.
Vector2 RectTransform::SizeIn(Vector2 parentSize) const { return (anchorMax_ - anchorMin_) * parentSize + sizeDelta_; }

// Pivot position relative to the parent's top-left corner, in parent units.
Vector2 RectTransform::PivotInParent(Vector2 parentSize) const {
  const Vector2 lo = anchorMin_ * parentSize;
  const Vector2 hi = anchorMax_ * parentSize;
  // With anchors 0 and 1, pivot 0.5 and offset 10 in a width of 1080, the pivot lies at 550.
  return lo + (hi - lo) * pivot_ + anchoredPosition_;
}

RectTransform::Placement RectTransform::Resolve() const {
  const GameObject* parent = owner_ ? owner_->Parent() : nullptr;
  if (parent) return PlacementUnder(parent->Transform().Resolve(), parent->Transform());
  return PlaceIn({Vector2{0, 0}, Vector2{1, 1}, Scene::CanvasSize()}, Vector2{0, 0});
}

RectTransform::Placement RectTransform::PlacementUnder(const Placement& p, const RectTransform& parent) const {
  return PlaceIn(p, -(parent.pivot_ * p.size));  // the parent's top-left, in its frame (relative to its pivot)
}

RectTransform::Placement RectTransform::PlaceIn(const Placement& p, Vector2 parentTopLeft) const {
  Placement r;
  r.size = SizeIn(p.size);
  // The parent's scale stretches the offset, but the object's own scale doesn't move its pivot.
  // Parent origin 500, scale 2, width 200, pivot 0.5, child pivot at 110: 500 + 2 * (-100 + 110) =
  // 520.
  r.origin = p.origin + p.scale * (parentTopLeft + PivotInParent(p.size));
  r.scale = p.scale * localScale_;
  return r;
}

Vector2 RectTransform::Size() const {
  const GameObject* parent = owner_ ? owner_->Parent() : nullptr;
  return SizeIn(parent ? parent->Transform().Size() : Scene::CanvasSize());
}

void RectTransform::SetSize(Vector2 size) {
  const GameObject* parent = owner_ ? owner_->Parent() : nullptr;
  const Vector2 parentSize = parent ? parent->Transform().Size() : Scene::CanvasSize();
  // The inverse of SizeIn: for a width of 1000 with anchors 0 and 1 in 1080, the delta becomes
  // -80.
  sizeDelta_ = size - (anchorMax_ - anchorMin_) * parentSize;
}

Rect RectTransform::LocalRect() const {
  const GameObject* parent = owner_ ? owner_->Parent() : nullptr;
  const Vector2 parentSize = parent ? parent->Transform().Size() : Scene::CanvasSize();
  const Vector2 size = SizeIn(parentSize);
  const Vector2 topLeft = PivotInParent(parentSize) - pivot_ * size;
  return {topLeft.x, topLeft.y, size.x, size.y};
}

Rect RectTransform::CanvasRect() const { return CanvasRectOf(Resolve()); }

Rect RectTransform::CanvasRectOf(const Placement& r) const {
  // Origin 100, width 50, pivot 0.5 and scale -1 give a = 125 and b = 75, hence x 75 and width 50.
  const Vector2 a = r.origin + r.scale * (-(pivot_ * r.size));
  const Vector2 b = a + r.scale * r.size;
  // A negative scale mirrors the rectangle; keep the width and height positive.
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y)};
}

Vector2 RectTransform::CanvasPivot() const { return Resolve().origin; }

Vector2 RectTransform::CanvasScale() const { return Resolve().scale; }

Vector2 RectTransform::CanvasToLocal(Vector2 canvasPoint) const {
  const Placement r = Resolve();
  const Vector2 d = canvasPoint - r.origin;
  // An axis scaled to zero can't be inverted, so its points all map to the pivot instead of
  // dividing by zero.
  const Vector2 fromPivot{r.scale.x != 0 ? d.x / r.scale.x : 0, r.scale.y != 0 ? d.y / r.scale.y : 0};
  return fromPivot + pivot_ * r.size;
}

}  // namespace engine
