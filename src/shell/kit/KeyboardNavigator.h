#pragma once
// The keyboard's way through every screen, popup and panel: Tab and the arrows move a focus ring over what a
// tap could press, Enter presses it (a tap at its centre, so it looks and sounds as a tap does), Left and
// Right move a focused slider. Escape stays the back key. What a tap could press is what a tap at a widget's
// centre reaches, so a popup or panel over the screen keeps the focus among its own widgets. A pointer press
// hides the ring until a key is used again.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class KeyboardNavigator : public engine::Component {
 public:
  enum class Move { Next, Up, Down, Left, Right };

  // The ring drawn around the focused widget (an object under this one, kept above its siblings).
  engine::GameObject* ring = nullptr;
  // Canvas pixels between a widget's edge and the ring's.
  float ringPadding = 10.0f;

  // The widgets a tap could press now, in reading order (top to bottom, then left to right).
  std::vector<engine::GameObject*> Pressable() const;
  engine::GameObject* Focused() const { return focused_; }
  // What the keys do, also callable directly.
  void MoveFocus(Move move);
  void PressFocused();

  static void DeclareFields(engine::FieldTable<KeyboardNavigator>& table);

 protected:
  void Update() override;
  void LateUpdate() override;

 private:
  bool Reachable(engine::GameObject* object) const;
  void Focus(engine::GameObject* object);
  void PlaceRing();

  engine::GameObject* focused_ = nullptr;
  // Where the last focus was, to pick its nearest neighbour when it goes (a popup opens over it, a panel closes).
  engine::Vector2 lastCentre_{};
  bool keyboardMode_ = false;
};

}  // namespace vask::UIExtension
