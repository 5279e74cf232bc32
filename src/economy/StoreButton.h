#pragma once
// The ticket counter on the game screen: its label shows the balance, it swells when a charge or reward
// changes it, pulses red while the balance is below the warning threshold, and opens the store.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::UIExtension {

class Button;

class StoreButton : public engine::Component {
 public:
  Button* button = nullptr;

  // Takes the button of its own object when none is set, remembers the label's colour the first time, and
  // refreshes the counter as UpdateUI(false) does.
  void Initialize();
  // Shows the balance: at once, or (ani) inside a swell to 1.2 and back; then the warning pulse or white.
  void UpdateUI(bool ani);

  const engine::Color& ButtonColor() const { return m_btn_color; }
  bool Pulsing() const { return colorTween_.IsActive(); }
  bool Animating() const { return _animationSequence.IsActive(); }

  static void DeclareFields(engine::FieldTable<StoreButton>& table);

 protected:
  void OnEnable() override;

 private:
  void ShowBalance();

  engine::Color m_btn_color = engine::Color::White();
  bool initialized_ = false;
  engine::Sequence _animationSequence;
  engine::Tween colorTween_;
};

}  // namespace vask::UIExtension
