#pragma once
// A scroll area: its content (a child of the viewport) moves under the viewport when dragged or wheeled,
// keeps moving with inertia after a drag, and springs back when pulled past an end (elastic). The
// normalised position follows the usual convention: vertical 1 shows the top of the content and 0 its
// bottom; horizontal 0 shows the left and 1 the right.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
class RectTransform;
template <class T>
class FieldTable;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
 public:
  enum class MovementType { Unrestricted, Elastic, Clamped };

  GameObject* Content() const { return content_; }
  void SetContent(GameObject* content) { content_ = content; }
  // The visible window; its own object when unset.
  GameObject* Viewport() const;
  void SetViewport(GameObject* viewport) { viewport_ = viewport; }

  bool Horizontal() const { return horizontal_; }
  void SetHorizontal(bool on) { horizontal_ = on; }
  bool Vertical() const { return vertical_; }
  void SetVertical(bool on) { vertical_ = on; }
  MovementType Movement() const { return movementType_; }
  void SetMovement(MovementType type) { movementType_ = type; }
  // Seconds the content takes to spring back (roughly) after being pulled past an end.
  float Elasticity() const { return elasticity_; }
  void SetElasticity(float seconds) { elasticity_ = seconds; }
  bool Inertia() const { return inertia_; }
  void SetInertia(bool on) { inertia_ = on; }
  // Share of the velocity kept after one second.
  float DecelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float rate) { decelerationRate_ = rate; }
  // Multiplies the wheel's scroll delta.
  float ScrollSensitivity() const { return scrollSensitivity_; }
  void SetScrollSensitivity(float s) { scrollSensitivity_ = s; }

  // Canvas units per second the content moves on its own (inertia, spring).
  Vector2 Velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = Vector2{}; }
  bool Dragging() const { return dragging_; }

  float VerticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value);
  float HorizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value);
  Vector2 NormalizedPosition() const { return {HorizontalNormalizedPosition(), VerticalNormalizedPosition()}; }

  // Size of the content and of the viewport, in the viewport's units.
  Vector2 ContentSize() const;
  Vector2 ViewportSize() const;
  // How far the content lies past the nearest allowed position (0 when inside its bounds), per axis.
  Vector2 OutOfBounds() const;

  // Moves the content by `delta` viewport units (positive y moves it down), as a drag would, without
  // clamping; the listeners hear of it.
  void MoveContent(Vector2 delta);

  // Called with the normalised position whenever the content moved.
  int AddOnValueChanged(std::function<void(Vector2)> listener);
  void RemoveOnValueChanged(int id);

  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnBeginDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;
  void OnEndDrag(PointerEventData& event) override;
  void OnScroll(PointerEventData& event) override;

  static void DeclareFields(FieldTable<ScrollRect>& table);

  ~ScrollRect() override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  struct Bounds {
    Vector2 min, max;
  };
  // Content and viewport rects in the viewport's own units (origin its top-left).
  Bounds ViewBounds() const;
  Bounds ContentBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  float NormalizedAxis(int axis) const;
  void SetNormalizedAxis(int axis, float value);
  Vector2 ContentPosition() const;
  void SetContentPosition(Vector2 position);
  // Converts viewport units into units of the content's parent.
  Vector2 ToContentParent(Vector2 viewportDelta) const;
  void NotifyMoved();

  GameObject* content_ = nullptr;
  GameObject* viewport_ = nullptr;
  bool horizontal_ = false;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  float scrollSensitivity_ = 1.0f;

  Vector2 velocity_;
  bool dragging_ = false;
  Vector2 pointerStart_;
  Vector2 contentStart_;
  Vector2 prevPosition_;
  bool hasPrev_ = false;
  bool moving_ = false;  // moving on its own (see EventSystem::SetMoving)

  struct Listener {
    int id;
    std::function<void(Vector2)> fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
