/*
 * Turns pointer events and enable changes into one of three button states and shows each change
 * once. Input and the setters only change flags; Evaluate derives the state from them and calls
 * DoStateTransition when it differs from the one last shown. Clicks take a separate path through
 * Press, which does not look at the pressed flag.
 */
#include "engine/ui/Button.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Graphic.h"

namespace engine {

void Button::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) pressed_ = false;
  Evaluate(false);
}

bool Button::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableFor(Owner());
}

void Button::SetColors(const Color& normal, const Color& pressed, const Color& disabled) {
  normalColor_ = normal;
  pressedColor_ = pressed;
  disabledColor_ = disabled;
  // The state itself has not changed, so Evaluate would return early and keep the old tint without
  // this.
  stateShown_ = false;
  Evaluate(true);
}

int Button::AddOnClick(std::function<void()> handler) {
  // Ids count up from 1 and are not reused, even after RemoveAllOnClick: two adds, a clear and
  // another add give 3.
  onClick_.push_back({nextHandler_, std::move(handler)});
  return nextHandler_++;
}

void Button::RemoveOnClick(int id) {
  onClick_.erase(std::remove_if(onClick_.begin(), onClick_.end(), [id](const Handler& h) { return h.id == id; }),
                 onClick_.end());
}

void Button::RemoveAllOnClick() { onClick_.clear(); }

void Button::Press() {
  if (!IsInteractable()) return;
  // A copy: a handler may change the list or destroy the button.
  const std::vector<Handler> handlers = onClick_;
  // A handler removed by an earlier one still runs in this click.
  for (const auto& h : handlers)
    if (h.fn) h.fn();
}

void Button::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pressed_ = true;
  Evaluate(false);
}

void Button::OnPointerUp(PointerEventData&) {
  // Cleared even when not interactable, or a press begun before a group blocked the button would
  // show again afterwards.
  pressed_ = false;
  Evaluate(false);
}

void Button::OnPointerClick(PointerEventData&) { Press(); }

void Button::OnEnable() {
  pressed_ = false;
  stateShown_ = false;
  Evaluate(true);
}

void Button::OnDisable() { pressed_ = false; }

// Polled because a canvas group above can change without telling the button.
void Button::Update() { Evaluate(false); }

void Button::Evaluate(bool instant) {
  // Disabled wins over a held press.
  const State state = !IsInteractable() ? State::Disabled : (pressed_ ? State::Pressed : State::Normal);
  if (stateShown_ && state == state_) return;
  state_ = state;
  stateShown_ = true;
  DoStateTransition(state, instant);
}

void Button::DoStateTransition(State state, bool) {
  if (transition_ != Transition::ColorTint || !targetGraphic_) return;
  targetGraphic_->SetColor(state == State::Pressed ? pressedColor_
                           : state == State::Disabled ? disabledColor_
                                                      : normalColor_);
}

void Button::DeclareFields(FieldTable<Button>& t) {
  t.Property("interactable", &Button::SetInteractable)
      .Field("targetGraphic", &Button::targetGraphic_)
      .Enum("transition", &Button::transition_, {{"None", Transition::None}, {"ColorTint", Transition::ColorTint}})
      .Field("normalColor", &Button::normalColor_)
      .Field("pressedColor", &Button::pressedColor_)
      .Field("disabledColor", &Button::disabledColor_);
}

}  // namespace engine
