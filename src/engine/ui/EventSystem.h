#pragma once
// Turns mouse, touch, wheel, key and window events (from SDL, or injected by the headless script driver) into
// pointer events on the topmost raycast target and key state for the frame. Press, release, click and drag
// follow one rule set: a press goes to the first handler up from the hit object; a pointer that moves beyond
// the drag threshold starts a drag on the first drag handler up from the pressed object, and a press that
// became a drag is not a click; a click needs the release over the object that took the press.
#include <array>
#include <cstdint>

#include "engine/scene/Math.h"
#include "engine/ui/Input.h"
#include "engine/ui/PointerEvents.h"

union SDL_Event;

namespace engine {

class Canvas;
class GameObject;

class EventSystem {
 public:
  static EventSystem& Get();
  // A fresh event system (no pointer held, default threshold, no canvas) and cleared key state.
  static void ResetForTests();

  // Window pixels → canvas pixels. Without a canvas, event coordinates are taken as canvas pixels.
  void SetCanvas(const Canvas* canvas) { canvas_ = canvas; }
  // Canvas pixels a pointer must move from its press before it drags.
  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float pixels) { dragThreshold_ = pixels; }
  // Canvas pixels one wheel notch scrolls, handed to scroll handlers as scrollDelta × this.
  float WheelStep() const { return wheelStep_; }
  void SetWheelStep(float pixels) { wheelStep_ = pixels; }

  // Off: pointer events are dropped (keys still count), e.g. while a fade runs.
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);

  // Handles one SDL event (mouse, finger, wheel, key, window focus and quit). Focus changes reach the
  // components at once; a quit asks the loop to end (its owner then sends OnApplicationQuit, once).
  // Returns whether it was one of those.
  bool HandleSdlEvent(const SDL_Event& event);
  // Polls and handles every pending SDL event (the input step of the frame).
  void PollSdlEvents();
  // Registers the input step (key state reset, then SDL polling) with the frame loop, and an activity
  // check that keeps the loop from idling while a widget moves on its own.
  int InstallFrameHook(bool pollSdl = true);

  // Widgets that move without input (a scroll area's inertia or spring, a playing animator) keep a flag
  // here; while any is set the frame loop does not block on input.
  static void SetMoving(bool& flag, bool moving);
  static int MovingWidgets();

  // Injection at canvas points, for the headless driver and tests. `pointerId` -1 is the mouse; fingers
  // are 0 and up.
  void InjectPointerDown(Vector2 canvasPoint, int pointerId = -1);
  void InjectPointerMove(Vector2 canvasPoint, int pointerId = -1);
  void InjectPointerUp(Vector2 canvasPoint, int pointerId = -1);
  // A press and release at one point.
  void InjectTap(Vector2 canvasPoint, int pointerId = -1);
  // Wheel notches at a point: positive y shows what is above.
  void InjectScroll(Vector2 canvasPoint, Vector2 notches);
  void InjectKeyDown(KeyCode key) { Input::KeyDown(key); }
  void InjectKeyUp(KeyCode key) { Input::KeyUp(key); }

  // The topmost raycast target's object under the point, or nullptr.
  GameObject* RaycastObject(Vector2 canvasPoint) const;
  bool IsPointerDown(int pointerId = -1) const;
  // Whether the pointer's current press has become a drag.
  bool IsDragging(int pointerId = -1) const;

  // The first object from `object` up through its parents with an enabled component implementing
  // handler interface T.
  template <class T>
  static GameObject* FindHandler(GameObject* object);

 private:
  static constexpr int kMaxPointers = 11;  // the mouse and ten fingers

  struct PointerState {
    bool down = false;
    PointerEventData data;
  };

  PointerState* Pointer(int pointerId);
  void Down(PointerState& p, Vector2 position);
  void Move(PointerState& p, Vector2 position);
  void Up(PointerState& p, Vector2 position);
  void Cancel(PointerState& p);
  // Drops references to objects that no longer exist or are being destroyed.
  void Validate(PointerState& p) const;
  Vector2 ToCanvas(float windowX, float windowY) const;
  Vector2 FingerToCanvas(float x, float y) const;

  const Canvas* canvas_ = nullptr;
  float dragThreshold_ = 20.0f;
  float wheelStep_ = 80.0f;
  bool enabled_ = true;
  std::array<PointerState, kMaxPointers> pointers_{};
};

}  // namespace engine

#include "engine/scene/GameObject.h"

namespace engine {

template <class T>
GameObject* EventSystem::FindHandler(GameObject* object) {
  for (GameObject* o = object; o; o = o->Parent()) {
    if (!o->ActiveInHierarchy() || o->IsDestroyed()) continue;
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      if (c && c->IsActiveAndEnabled() && dynamic_cast<T*>(c)) return o;
    }
  }
  return nullptr;
}

}  // namespace engine
