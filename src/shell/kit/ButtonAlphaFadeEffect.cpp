/*
 * Pulses the button's graphic between the colour captured in Awake and the same colour at alpha
 * 0.5. Enabling starts the endless tween, and disabling stops it and puts the captured colour
 * back.
 */
#include "shell/kit/ButtonAlphaFadeEffect.h"

#include "engine/base/Log.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "shell/kit/Button.h"

namespace vask::UIExtension {

void ButtonAlphaFadeEffect::Awake() {
  if (!m_Button || !m_Button->TargetGraphic()) {
    engine::LogWarning("m_Button is null");
    return;
  }
  m_InitColor = m_Button->TargetGraphic()->Color();
  captured_ = true;
}

void ButtonAlphaFadeEffect::OnEnable() {
  // Without a captured colour there is nothing to pulse from or return to.
  if (!captured_ || !m_Button->Interactable()) return;
  engine::Graphic* graphic = m_Button->TargetGraphic();
  tween_.Kill();
  // Each leg takes 0.3 seconds, so a full pulse lasts 0.6.
  tween_ = engine::Tweens::To(this, m_InitColor, m_InitColor.WithAlpha(0.5f), 0.3f,
                              [graphic](engine::Color c) { graphic->SetColor(c); })
               .SetDelay(m_DelayTime)
               .SetLoops(-1, engine::LoopType::Yoyo)
               .SetFrameRate(30);  // an alpha pulse looks the same at this rate
}

void ButtonAlphaFadeEffect::OnDisable() {
  tween_.Kill();
  // The tween may stop at any alpha, so the colour is restored by hand.
  if (captured_ && m_Button && m_Button->TargetGraphic()) m_Button->TargetGraphic()->SetColor(m_InitColor);
}

void ButtonAlphaFadeEffect::DeclareFields(engine::FieldTable<ButtonAlphaFadeEffect>& t) {
  t.Field("m_DelayTime", &ButtonAlphaFadeEffect::m_DelayTime).Field("m_Button", &ButtonAlphaFadeEffect::m_Button);
}

}  // namespace vask::UIExtension
