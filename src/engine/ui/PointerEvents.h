#pragma once
// Pointer events and the handler interfaces a component implements to receive them. The event system sends
// each event to the first object, from the hit graphic up through its parents, that has a component
// implementing the matching interface. Positions are canvas pixels (origin top-left, y down).
#include "engine/scene/Math.h"

namespace engine {

class GameObject;

enum class PointerButton { Left, Right, Middle };

struct PointerEventData {
  int pointerId = -1;  // -1 the mouse, otherwise the finger
  PointerButton button = PointerButton::Left;
  Vector2 position;       // where the pointer is now
  Vector2 pressPosition;  // where it went down
  Vector2 delta;          // movement since the previous event of this pointer
  Vector2 scrollDelta;    // wheel: positive y scrolls the content up (shows what is above)
  double pressTime = 0;   // unscaled time of the press
  // Seconds from the press to the release (set for up and click).
  double pressDuration = 0;
  bool dragging = false;
  // False once the pointer moved beyond the drag threshold: such a release is not a click.
  bool eligibleForClick = false;
  GameObject* pointerPress = nullptr;    // the object that received the press (or would have)
  GameObject* pointerDrag = nullptr;     // the object that receives the drag
  GameObject* pointerCurrent = nullptr;  // the topmost hit under the pointer now
  // A handler may set this to tell later observers that the event was consumed.
  bool used = false;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& event) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& event) = 0;
};

// A press and release on the same object that did not become a drag.
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& event) = 0;
};

// Called at the press on the object that would receive a drag (a scroll area stops its inertia here).
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& event) = 0;
};

class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& event) = 0;
};

class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& event) = 0;
};

class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& event) = 0;
};

class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& event) = 0;
};

}  // namespace engine
