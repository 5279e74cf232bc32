#pragma once
// Keeps its object's rect on the safe area of the canvas (the screen minus notches and bars). Meant for an
// object whose parent covers the whole canvas, such as a screen's top-level panel.
#include "engine/scene/Component.h"

namespace engine {

class SafeAreaFitter : public Component {
 public:
  // Applies the current safe area now (it is applied again every frame after Update).
  void Apply();

 protected:
  void Awake() override { Apply(); }
  void LateUpdate() override { Apply(); }
};

}  // namespace engine
