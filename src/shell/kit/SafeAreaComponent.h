#pragma once
// Marks an area that must stay inside the device's safe area (the screen minus notches and system bars);
// the game screen lays every such area out, keeping room at the bottom for an advert banner when asked.
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {
class RectTransform;
}

namespace vask::ui {

class SafeAreaComponent : public engine::Component {
 public:
  // Insets in canvas pixels of the safe area on a canvas of `canvas` size.
  struct Insets {
    float left = 0, top = 0, right = 0, bottom = 0;
  };

  // Anchors of an area inside `insets`, `bottomPadding` pixels kept free above the bottom inset.
  static void Layout(engine::RectTransform& transform, const Insets& insets, engine::Vector2 canvas,
                     float bottomPadding);
  // The current safe area of the main canvas.
  static Insets CurrentInsets();

  void Apply(float bottomPadding);

 protected:
  void Start() override { Apply(0.0f); }
};

}  // namespace vask::ui
