#pragma once
// The credits panel: slides down into place when opened and back up when closed; the back key closes it.
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

namespace engine {
class Button;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class CreditUIComponent : public engine::Component {
 public:
  static constexpr float SlideSeconds = 0.3f;

  engine::Text* titleText = nullptr;
  engine::Text* contentText = nullptr;
  float contentPadding = 120;
  bool m_IsVisible = false;
  // Closes the panel when clicked (optional).
  engine::Button* closeButton = nullptr;

  void OnVisibilityChanged(bool isVisible);
  // The back key: closes the panel when it shows; whether it did.
  bool OnEscClick();

  static void DeclareFields(engine::FieldTable<CreditUIComponent>& table);

 protected:
  void Awake() override;

 private:
  engine::Tween slide_;
};

}  // namespace vask::ui
