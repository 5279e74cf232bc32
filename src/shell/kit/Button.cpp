/*
 * Turns the engine button's state changes into the looks chosen by transitionType.
 * DoStateTransition picks a target colour and scale for the state and passes them to ColorTo and
 * ScaleTo, which tween there or write the value at once. The graphic, the label and the scale each
 * have their own tween, killed before a new one starts, so quick presses never leave two writing
 * the same value.
 */
#include "shell/kit/Button.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"

namespace vask::UIExtension {

void Button::SetInteractable(bool on) {
  const bool changed = on != Interactable();
  engine::Button::SetInteractable(on);
  // The engine applies a change itself; an unchanged flag still shows its look again.
  if (!changed) DoStateTransition(CurrentState(), false);
}

void Button::OnPointerUp(engine::PointerEventData& event) {
  // Read before the engine handles the release, because that call may move the button out of
  // Pressed.
  const bool wasPressed = CurrentState() == State::Pressed;
  engine::Button::OnPointerUp(event);
  if (wasPressed && IsInteractable() && Has(TransitionType::Sound)) media::SoundManager::Click();
}

// The flags are tested one by one: the default type is 1 | 4 = 5, and 5 & 2 = 0, so a button
// scales but keeps its colour unless ColorFade is set.
void Button::DoStateTransition(State state, bool instant) {
  if (Has(TransitionType::ColorFade)) {
    ColorTo(state == State::Pressed    ? colorOnPressed
            : state == State::Disabled ? colorOnDisabled
                                       : colorOnNormal,
            instant);
  }
  if (Has(TransitionType::Scale)) {
    ScaleTo(state == State::Pressed    ? scaleFactorOnPressed
            : state == State::Disabled ? scaleFactorOnDisabled
                                       : 1.0f,
            instant);
  }
}

namespace {

void Fade(engine::Component* owner, engine::Graphic* graphic, engine::Tween& tween, const engine::Color& color,
          float seconds, bool instant) {
  // Killed on the direct path too, or a running fade would overwrite the colour set below.
  tween.Kill();
  if (instant || seconds <= 0.0f || !owner->IsActiveAndEnabled()) {
    graphic->SetColor(color);
    return;
  }
  tween = engine::Tweens::To(
      owner, [graphic] { return graphic->Color(); }, [graphic](engine::Color c) { graphic->SetColor(c); }, color,
      seconds);
}

}  // namespace

void Button::ColorTo(const engine::Color& color, bool instant) {
  if (engine::Graphic* graphic = TargetGraphic()) Fade(this, graphic, colorTween_, color, transitionDuration, instant);
  // The label needs a tween of its own: sharing colorTween_ would kill the fade just started on
  // the graphic.
  if (tintsText && text) Fade(this, text, textTween_, color, transitionDuration, instant);
}

void Button::ScaleTo(float factor, bool instant) {
  scaleTween_.Kill();
  const engine::Vector2 target{factor, factor};
  if (instant || transitionDuration <= 0.0f || !IsActiveAndEnabled()) {
    Transform().SetLocalScale(target);
    return;
  }
  engine::RectTransform* transform = &Transform();
  scaleTween_ = engine::Tweens::To(
      this, [transform] { return transform->LocalScale(); },
      [transform](engine::Vector2 s) { transform->SetLocalScale(s); }, target, transitionDuration);
}

void Button::DeclareFields(engine::FieldTable<Button>& t) {
  t.Inherit<engine::Button>()
      .Field("transitionType", &Button::transitionType)
      .Field("text", &Button::text)
      .Field("transitionDuration", &Button::transitionDuration)
      .Field("scaleFactorOnPressed", &Button::scaleFactorOnPressed)
      .Field("scaleFactorOnDisabled", &Button::scaleFactorOnDisabled)
      .Field("colorOnNormal", &Button::colorOnNormal)
      .Field("colorOnPressed", &Button::colorOnPressed)
      .Field("colorOnDisabled", &Button::colorOnDisabled)
      .Field("tintsText", &Button::tintsText);
}

}  // namespace vask::UIExtension
