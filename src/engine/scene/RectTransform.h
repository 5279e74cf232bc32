#pragma once
// The placement of a GameObject on the canvas, in the manner of a UI layout rectangle.
//
// Coordinates: canvas units (the reference canvas is 1080 x 1920, portrait), origin at the top-left corner,
// x to the right and y DOWNWARD. An anchor or pivot of (0, 0) is the top-left corner, (1, 1) the
// bottom-right; a positive anchored y moves the object down. The parent of a top-level object is the
// canvas itself. Rotation is in degrees, positive turning clockwise on screen; it is applied when drawing
// and is not part of the resolved rectangles.
#include "engine/scene/Math.h"

namespace engine {

class GameObject;

class RectTransform {
 public:
  explicit RectTransform(GameObject* owner) : owner_(owner) {}

  GameObject* Owner() const { return owner_; }

  Vector2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vector2 v) { anchorMin_ = v; }
  Vector2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vector2 v) { anchorMax_ = v; }
  // Both anchors at once.
  void SetAnchors(Vector2 min, Vector2 max) { anchorMin_ = min; anchorMax_ = max; }
  Vector2 Pivot() const { return pivot_; }
  void SetPivot(Vector2 v) { pivot_ = v; }
  // Offset of the pivot from the anchor reference point (the anchors' rectangle at the pivot's fraction).
  Vector2 AnchoredPosition() const { return anchoredPosition_; }
  void SetAnchoredPosition(Vector2 v) { anchoredPosition_ = v; }
  // Size beyond the anchors' rectangle (equal to the size when both anchors are the same point).
  Vector2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vector2 v) { sizeDelta_ = v; }
  Vector2 LocalScale() const { return localScale_; }
  void SetLocalScale(Vector2 v) { localScale_ = v; }
  float Rotation() const { return rotation_; }
  void SetRotation(float degrees) { rotation_ = degrees; }

  // Resolved size in the object's own units (before any scale).
  Vector2 Size() const;
  // Sets the size delta so that the resolved size becomes `size` with the current anchors.
  void SetSize(Vector2 size);
  // The rectangle relative to the parent's rectangle (origin at the parent's top-left), in parent units,
  // before this object's own scale.
  Rect LocalRect() const;
  // The rectangle on the canvas, with the scales of this object and all its ancestors applied.
  Rect CanvasRect() const;
  // The pivot point on the canvas.
  Vector2 CanvasPivot() const;
  // Product of this object's and its ancestors' scales.
  Vector2 CanvasScale() const;
  // A canvas point in this object's rectangle coordinates (0, 0 = its top-left corner, own units).
  Vector2 CanvasToLocal(Vector2 canvasPoint) const;
  bool ContainsCanvasPoint(Vector2 canvasPoint) const { return CanvasRect().Contains(canvasPoint); }

  // Where the object lies on the canvas. A walk down the tree places each child from its parent's placement
  // (PlacementUnder) instead of from the canvas up (CanvasPlacement), with the very same numbers.
  struct Placement {
    Vector2 origin;  // canvas position of the pivot
    Vector2 scale;   // canvas units per own unit
    Vector2 size;    // own units
  };
  Placement CanvasPlacement() const { return Resolve(); }
  // `parent` is the placement of this object's parent, whose transform is `parentTransform`.
  Placement PlacementUnder(const Placement& parent, const RectTransform& parentTransform) const;
  // CanvasRect from the object's placement.
  Rect CanvasRectOf(const Placement& placement) const;

 private:
  Placement Resolve() const;
  // Placed in a parent placed at `p` whose top-left corner is `parentTopLeft` in its own frame.
  Placement PlaceIn(const Placement& p, Vector2 parentTopLeft) const;
  Vector2 SizeIn(Vector2 parentSize) const;
  Vector2 PivotInParent(Vector2 parentSize) const;

  GameObject* owner_;
  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 anchoredPosition_{0, 0};
  Vector2 sizeDelta_{100, 100};
  Vector2 localScale_{1, 1};
  float rotation_ = 0;
};

}  // namespace engine
