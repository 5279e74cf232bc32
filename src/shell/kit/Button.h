#pragma once
// The game's button: the engine's button with designer-chosen transitions (a scale, a colour fade, the
// interface click sound) for pressed, released and disabled.
#include <string>

#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"
#include "engine/ui/Button.h"

namespace engine {
class Text;
}

namespace vask::UIExtension {

// A bit set: the transitions a button plays.
enum class TransitionType : int { None = 0, Scale = 1, ColorFade = 2, Sound = 4 };
constexpr int operator&(TransitionType a, TransitionType b) { return static_cast<int>(a) & static_cast<int>(b); }

class Button : public engine::Button {
 public:
  int transitionType = static_cast<int>(TransitionType::Scale) | static_cast<int>(TransitionType::Sound);
  engine::Text* text = nullptr;
  float transitionDuration = 0.1f;
  float scaleFactorOnPressed = 0.95f;
  float scaleFactorOnDisabled = 1.0f;
  engine::Color colorOnNormal = engine::Color::White();
  engine::Color colorOnPressed{0.85f, 0.85f, 0.85f, 1.0f};
  engine::Color colorOnDisabled{0.6f, 0.6f, 0.6f, 0.6f};
  // The colour fade also tints the label (a navigation tab whose icon and label light up together).
  bool tintsText = false;

  bool Has(TransitionType type) const { return (transitionType & static_cast<int>(type)) != 0; }

  // Writing the flag applies the look of the new state at once (tweened over transitionDuration).
  void SetInteractable(bool on);
  // Fires the click handlers directly, as a click would.
  void OnProcessOnClick() { Press(); }

  void OnPointerUp(engine::PointerEventData& event) override;

  static void DeclareFields(engine::FieldTable<Button>& table);

 protected:
  void DoStateTransition(State state, bool instant) override;

 private:
  void ColorTo(const engine::Color& color, bool instant);
  void ScaleTo(float factor, bool instant);

  engine::Tween colorTween_;
  engine::Tween textTween_;
  engine::Tween scaleTween_;
};

}  // namespace vask::UIExtension
