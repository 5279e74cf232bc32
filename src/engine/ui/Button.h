#pragma once
// A pressable widget: runs its click handlers when clicked while interactable (its own flag and every
// canvas group above it). Its look follows its state through DoStateTransition, which by default tints
// the target graphic with the colour of the state; a game button overrides it for its own transitions.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class Graphic;
template <class T>
class FieldTable;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  enum class State { Normal, Pressed, Disabled };
  enum class Transition { None, ColorTint };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Interactable itself and allowed by the canvas groups above it.
  bool IsInteractable() const;
  State CurrentState() const { return state_; }

  Graphic* TargetGraphic() const { return targetGraphic_; }
  void SetTargetGraphic(Graphic* graphic) { targetGraphic_ = graphic; }
  void SetTransition(Transition t) { transition_ = t; }
  void SetColors(const Color& normal, const Color& pressed, const Color& disabled);

  // Click handlers run in the order added; one may add or remove handlers (the change applies from the
  // next click).
  int AddOnClick(std::function<void()> handler);
  void RemoveOnClick(int id);
  void RemoveAllOnClick();
  // Runs the click handlers as a click would (when interactable).
  void Press();

  void OnPointerDown(PointerEventData& event) override;
  void OnPointerUp(PointerEventData& event) override;
  void OnPointerClick(PointerEventData& event) override;

  static void DeclareFields(FieldTable<Button>& table);

 protected:
  // The look of a state; `instant` when there is no time to animate (first show, enable).
  virtual void DoStateTransition(State state, bool instant);
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  void Evaluate(bool instant);

  bool interactable_ = true;
  bool pressed_ = false;
  State state_ = State::Normal;
  bool stateShown_ = false;
  Transition transition_ = Transition::ColorTint;
  Graphic* targetGraphic_ = nullptr;
  Color normalColor_ = Color::White();
  Color pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};

  struct Handler {
    int id;
    std::function<void()> fn;
  };
  std::vector<Handler> onClick_;
  int nextHandler_ = 1;
};

}  // namespace engine
