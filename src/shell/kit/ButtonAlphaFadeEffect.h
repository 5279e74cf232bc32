#pragma once
// Makes a button's graphic pulse to half alpha and back while the button is interactable, to draw the eye.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::UIExtension {

class Button;

class ButtonAlphaFadeEffect : public engine::Component {
 public:
  float m_DelayTime = 1.0f;
  Button* m_Button = nullptr;

  const engine::Color& InitColor() const { return m_InitColor; }
  bool Pulsing() const { return tween_.IsActive(); }

  static void DeclareFields(engine::FieldTable<ButtonAlphaFadeEffect>& table);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Color m_InitColor;
  bool captured_ = false;
  engine::Tween tween_;
};

}  // namespace vask::UIExtension
