/*
 * Turns SDL events and injected calls into press, drag, click and scroll calls on scene objects.
 * HandleSdlEvent converts positions to canvas points and passes them to the Inject methods, which
 * pick the pointer's state and run Down, Move or Up on it. That state remembers the pressed and
 * dragged objects until release, and Validate drops those that have left the scene, since handlers
 * can destroy objects between steps. Cancel ends a press without a click. A separate count of
 * moving widgets tells the runtime when a frame is not idle.
 */
#include "engine/ui/EventSystem.h"

#include <SDL.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UIRenderer.h"

namespace engine {

namespace {

std::unique_ptr<EventSystem>& Instance() {
  static std::unique_ptr<EventSystem> instance;
  return instance;
}

// Calls the handler on every enabled component of `object` that implements it.
template <class T, class Fn>
void Execute(GameObject* object, Fn&& fn) {
  // Null is accepted so that a failed handler lookup can be passed straight in. The loop goes by
  // index and reads the count again at each step, because a handler may change the component list.
  if (!object) return;
  for (size_t i = 0; i < object->ComponentCount(); ++i) {
    Component* c = object->ComponentAt(i);
    if (!c || !c->IsActiveAndEnabled()) continue;
    if (auto* handler = dynamic_cast<T*>(c)) fn(*handler);
  }
}

// Searches depth first and compares addresses only. `wanted` is not dereferenced, so it may point
// to an object that no longer exists.
bool InTree(const GameObject* root, const GameObject* wanted) {
  if (root == wanted) return true;
  for (size_t i = 0; i < root->ChildCount(); ++i)
    if (InTree(root->Child(i), wanted)) return true;
  return false;
}

// Finger ids of SDL are arbitrary 64-bit numbers; each gets one of ten slots while it touches.
struct FingerSlots {
  std::array<SDL_FingerID, 10> ids{};
  std::array<bool, 10> used{};
  int Find(SDL_FingerID id, bool claim) {
    // Looks through the slots in use before claiming one, so a repeated down of the same finger
    // keeps its slot. Returns -1 for an unknown finger without `claim`, or when all ten slots are
    // taken.
    for (int i = 0; i < 10; ++i)
      if (used[i] && ids[i] == id) return i;
    if (!claim) return -1;
    for (int i = 0; i < 10; ++i)
      if (!used[i]) {
        used[i] = true;
        ids[i] = id;
        return i;
      }
    return -1;
  }
  void Release(int slot) {
    if (slot >= 0 && slot < 10) used[slot] = false;
  }
};

FingerSlots& Fingers() {
  static FingerSlots slots;
  return slots;
}

}  // namespace

EventSystem& EventSystem::Get() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<EventSystem>();
  return *instance;
}

void EventSystem::ResetForTests() {
  Instance().reset();
  // A finger left down by one test would otherwise keep its slot in the next.
  Fingers() = FingerSlots{};
  Input::ResetForTests();
}

void EventSystem::SetEnabled(bool on) {
  // Presses are cancelled only on the change from on to off. The Inject methods ignore input while
  // disabled, so the releases of these presses would not be seen.
  if (enabled_ && !on)
    for (auto& p : pointers_) Cancel(p);
  enabled_ = on;
}

EventSystem::PointerState* EventSystem::Pointer(int pointerId) {
  // Ids start at -1 for the mouse, so the mouse uses entry 0 and finger slot 0 uses entry 1.
  const int slot = pointerId + 1;
  if (slot < 0 || slot >= kMaxPointers) return nullptr;
  return &pointers_[slot];
}

bool EventSystem::IsPointerDown(int pointerId) const {
  const int slot = pointerId + 1;
  return slot >= 0 && slot < kMaxPointers && pointers_[slot].down;
}

bool EventSystem::IsDragging(int pointerId) const {
  const int slot = pointerId + 1;
  return slot >= 0 && slot < kMaxPointers && pointers_[slot].down && pointers_[slot].data.dragging;
}

GameObject* EventSystem::RaycastObject(Vector2 canvasPoint) const {
  // Kept between calls so that its memory is reused; the first hit is the one that counts.
  thread_local std::vector<Graphic*> hits;
  hits.clear();
  Raycast(canvasPoint, hits);
  return hits.empty() ? nullptr : hits.front()->Owner();
}

void EventSystem::Validate(PointerState& p) const {
  GameObject* root = Scene::Root();
  auto check = [&](GameObject*& o) {
    // The tree search must come first: only an object found in the tree may be asked whether it is
    // destroyed.
    if (o && (!InTree(root, o) || o->IsDestroyed())) o = nullptr;
  };
  check(p.data.pointerPress);
  check(p.data.pointerDrag);
  check(p.data.pointerCurrent);
}

void EventSystem::Down(PointerState& p, Vector2 position) {
  // A second down without an up first finishes the earlier press where it last was, so its
  // handlers still get their release.
  if (p.down) Up(p, p.data.position);
  // The reset below clears the id too, so it is carried over.
  const int id = p.data.pointerId;
  p = PointerState{};
  p.down = true;
  PointerEventData& e = p.data;
  e.pointerId = id;
  e.position = e.pressPosition = position;
  e.pressTime = Time::UnscaledNow();
  e.eligibleForClick = true;
  e.pointerCurrent = RaycastObject(position);

  GameObject* press = FindHandler<IPointerDownHandler>(e.pointerCurrent);
  if (press) {
    e.pointerPress = press;
    Execute<IPointerDownHandler>(press, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  } else {
    // Without a down handler the click handler still owns the press.
    e.pointerPress = FindHandler<IPointerClickHandler>(e.pointerCurrent);
  }
  // Looked up apart from the press, so a button can own the press while the scroll area around it
  // owns the drag.
  e.pointerDrag = FindHandler<IDragHandler>(e.pointerCurrent);
  Execute<IInitializePotentialDragHandler>(
      e.pointerDrag, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
}

void EventSystem::Move(PointerState& p, Vector2 position) {
  if (!p.down) return;
  Validate(p);
  PointerEventData& e = p.data;
  e.delta = position - e.position;
  e.position = position;
  e.pointerCurrent = RaycastObject(position);
  // The distance is measured from the press point, not summed over moves: with a threshold of 10,
  // a press at (0, 0) moved to (6, 8) starts a drag. Once started, the drag rules out a click even
  // if the pointer comes back.
  if (!e.dragging && e.pointerDrag && (position - e.pressPosition).Length() >= dragThreshold_) {
    e.dragging = true;
    e.eligibleForClick = false;
    // The press ends for a pressed object that does not itself drag (a button inside a scroll area).
    if (e.pointerPress && e.pointerPress != e.pointerDrag) {
      Execute<IPointerUpHandler>(e.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
      e.pointerPress = nullptr;
    }
    Execute<IBeginDragHandler>(e.pointerDrag, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
  }
  // The move that starts a drag also sends OnDrag, right after OnBeginDrag.
  if (e.dragging && e.pointerDrag)
    Execute<IDragHandler>(e.pointerDrag, [&](IDragHandler& h) { h.OnDrag(e); });
}

void EventSystem::Up(PointerState& p, Vector2 position) {
  if (!p.down) return;
  // A release at a new place counts as a move first, so a jump past the threshold ends as a drag
  // and not as a click.
  if (position != p.data.position) Move(p, position);
  Validate(p);
  PointerEventData& e = p.data;
  e.delta = Vector2{};
  e.position = position;
  e.pressDuration = Time::UnscaledNow() - e.pressTime;
  e.pointerCurrent = RaycastObject(position);
  GameObject* press = e.pointerPress;
  Execute<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  // A click needs the release to resolve to the same object as the press: pressing one button and
  // releasing over another clicks neither.
  if (press && e.eligibleForClick && FindHandler<IPointerClickHandler>(e.pointerCurrent) == press) {
    Validate(p);  // the up handler may have destroyed it
    if (e.pointerPress)
      Execute<IPointerClickHandler>(e.pointerPress, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  }
  if (e.dragging) {
    Validate(p);
    Execute<IEndDragHandler>(e.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  const int id = e.pointerId;
  // Clears the press but keeps the id for the next event of this pointer.
  p = PointerState{};
  p.data.pointerId = id;
}

void EventSystem::Cancel(PointerState& p) {
  if (!p.down) return;
  Validate(p);
  PointerEventData& e = p.data;
  // The pressed and dragged objects still get their up and end calls, so they can leave those
  // states, but no click follows. The position is neither moved nor raycast again. After the reset
  // a late release does nothing, since Up returns when the pointer is not down.
  e.eligibleForClick = false;
  Execute<IPointerUpHandler>(e.pointerPress, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  if (e.dragging) Execute<IEndDragHandler>(e.pointerDrag, [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  const int id = e.pointerId;
  p = PointerState{};
  p.data.pointerId = id;
}

void EventSystem::InjectPointerDown(Vector2 canvasPoint, int pointerId) {
  PointerState* p = Pointer(pointerId);
  if (!p || !enabled_) return;
  // Down reads the id from the state, so it must be stored before the call.
  p->data.pointerId = pointerId;
  Down(*p, canvasPoint);
}

void EventSystem::InjectPointerMove(Vector2 canvasPoint, int pointerId) {
  PointerState* p = Pointer(pointerId);
  if (p && enabled_) Move(*p, canvasPoint);
}

void EventSystem::InjectPointerUp(Vector2 canvasPoint, int pointerId) {
  PointerState* p = Pointer(pointerId);
  if (p && enabled_) Up(*p, canvasPoint);
}

void EventSystem::InjectTap(Vector2 canvasPoint, int pointerId) {
  // Both calls use the same point, so Up makes no move and the tap cannot turn into a drag.
  InjectPointerDown(canvasPoint, pointerId);
  InjectPointerUp(canvasPoint, pointerId);
}

void EventSystem::InjectScroll(Vector2 canvasPoint, Vector2 notches) {
  if (!enabled_) return;
  // A scroll uses an event of its own, which leaves any press in progress untouched.
  PointerEventData e;
  e.position = e.pressPosition = canvasPoint;
  e.scrollDelta = notches * wheelStep_;
  e.pointerCurrent = RaycastObject(canvasPoint);
  Execute<IScrollHandler>(FindHandler<IScrollHandler>(e.pointerCurrent),
                          [&](IScrollHandler& h) { h.OnScroll(e); });
}

Vector2 EventSystem::ToCanvas(float x, float y) const {
  // Without a canvas, points are taken to be canvas units already.
  return canvas_ ? Vector2{canvas_->ToCanvasX(x), canvas_->ToCanvasY(y)} : Vector2{x, y};
}

Vector2 EventSystem::FingerToCanvas(float x, float y) const {
  // SDL gives finger positions as fractions of the window, 0 to 1: x 0.5 on an output 1920 wide is
  // pixel 960.
  if (!canvas_) return {x * Scene::CanvasSize().x, y * Scene::CanvasSize().y};
  return ToCanvas(x * static_cast<float>(canvas_->OutputWidth()), y * static_cast<float>(canvas_->OutputHeight()));
}

bool EventSystem::HandleSdlEvent(const SDL_Event& ev) {
  // Mouse coordinates are in window units; the canvas maps drawable pixels (more of them on high DPI).
  auto windowToOutput = [&](uint32_t windowId, float& x, float& y) {
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    if (!w || !canvas_) return;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    // Avoids dividing by a zero window size. With a window 800 wide and an output of 1600, x 100
    // becomes 200.
    if (ww > 0 && wh > 0) {
      x *= static_cast<float>(canvas_->OutputWidth()) / ww;
      y *= static_cast<float>(canvas_->OutputHeight()) / wh;
    }
  };
  switch (ev.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    case SDL_MOUSEMOTION: {
      // Touches also arrive as synthetic mouse events; the finger events handle them.
      const uint32_t which = ev.type == SDL_MOUSEMOTION ? ev.motion.which : ev.button.which;
      if (which == SDL_TOUCH_MOUSEID) return true;
      // Only the left button drives the pointer; the others are consumed without effect.
      if (ev.type != SDL_MOUSEMOTION && ev.button.button != SDL_BUTTON_LEFT) return true;
      float x = static_cast<float>(ev.type == SDL_MOUSEMOTION ? ev.motion.x : ev.button.x);
      float y = static_cast<float>(ev.type == SDL_MOUSEMOTION ? ev.motion.y : ev.button.y);
      windowToOutput(ev.type == SDL_MOUSEMOTION ? ev.motion.windowID : ev.button.windowID, x, y);
      const Vector2 point = ToCanvas(x, y);
      if (ev.type == SDL_MOUSEBUTTONDOWN)
        InjectPointerDown(point, -1);
      else if (ev.type == SDL_MOUSEBUTTONUP)
        InjectPointerUp(point, -1);
      else
        InjectPointerMove(point, -1);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (ev.wheel.which == SDL_TOUCH_MOUSEID) return true;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      float x = static_cast<float>(mx), y = static_cast<float>(my);
      windowToOutput(ev.wheel.windowID, x, y);
      // A flipped wheel reports its values with the opposite sign, and this undoes it: a preciseY
      // of -1 becomes 1.
      const float flip = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      InjectScroll(ToCanvas(x, y), Vector2{-ev.wheel.preciseX * flip, ev.wheel.preciseY * flip});
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Only a down may claim a slot. Moves and ups of a finger without one, such as an eleventh
      // finger, are dropped.
      const int slot = Fingers().Find(ev.tfinger.fingerId, ev.type == SDL_FINGERDOWN);
      if (slot < 0) return true;
      const Vector2 point = FingerToCanvas(ev.tfinger.x, ev.tfinger.y);
      if (ev.type == SDL_FINGERDOWN) {
        InjectPointerDown(point, slot);
      } else if (ev.type == SDL_FINGERMOTION) {
        InjectPointerMove(point, slot);
      } else {
        InjectPointerUp(point, slot);
        // The slot is freed after the up has been handled, so the next finger to touch can take
        // it.
        Fingers().Release(slot);
      }
      return true;
    }
    case SDL_KEYDOWN:
      InjectKeyDown(Input::FromSdlKey(ev.key.keysym.sym));
      return true;
    case SDL_KEYUP:
      InjectKeyUp(Input::FromSdlKey(ev.key.keysym.sym));
      return true;
    case SDL_WINDOWEVENT:
      if (ev.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // The release may go to another window, so open presses are cancelled before the
        // application hears of the lost focus.
        for (auto& p : pointers_) Cancel(p);
        Runtime::SendApplicationFocus(false);
      } else if (ev.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        Runtime::SendApplicationFocus(true);
      }
      return true;
    case SDL_APP_WILLENTERBACKGROUND:
      for (auto& p : pointers_) Cancel(p);
      Runtime::SendApplicationFocus(false);
      return true;
    case SDL_APP_DIDENTERFOREGROUND:
      Runtime::SendApplicationFocus(true);
      return true;
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      // Only ends the loop: its owner sends OnApplicationQuit once when it stops, whatever stopped it.
      Runtime::Quit();
      return true;
    default:
      return false;
  }
}

void EventSystem::PollSdlEvents() {
  // Lets the frame hook run where SDL's events were not started, with injected input only.
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return;
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) HandleSdlEvent(ev);
}

namespace {
int g_movingWidgets = 0;
}  // namespace

void EventSystem::SetMoving(bool& flag, bool moving) {
  // The count changes only when the flag does, so repeated calls with the same state are harmless.
  // A widget must set its flag back to false before it goes away, or the count stays above zero.
  if (flag == moving) return;
  flag = moving;
  g_movingWidgets += moving ? 1 : -1;
}

int EventSystem::MovingWidgets() { return g_movingWidgets; }

int EventSystem::InstallFrameHook(bool pollSdl) {
  // Reports activity for as long as at least one widget is moving.
  Runtime::AddActivityCheck([] { return g_movingWidgets > 0; });
  return Runtime::AddHook(FramePhase::Input, [pollSdl] {
    // Must run before polling, so that the key events of this frame come after the frame has
    // begun. The event system is fetched anew each time because ResetForTests may have replaced
    // it.
    Input::BeginFrame();
    if (pollSdl) EventSystem::Get().PollSdlEvents();
  });
}

}  // namespace engine
