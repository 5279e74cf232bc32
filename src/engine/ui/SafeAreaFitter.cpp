#include "engine/ui/SafeAreaFitter.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/Canvas.h"

namespace engine {

void SafeAreaFitter::Apply() {
  const Canvas* canvas = Canvas::Main();
  SafeArea area = canvas ? canvas->GetSafeArea() : SafeArea{};
  RectTransform& t = Transform();
  // The rect is the parent's, inset by the safe area: offsets from the stretched anchors.
  Vector2 offsetMin{area.left, area.top};
  Vector2 offsetMax{-area.right, -area.bottom};
  Vector2 size = offsetMax - offsetMin;
  t.SetAnchors({0, 0}, {1, 1});
  t.SetSizeDelta(size);
  t.SetAnchoredPosition(offsetMin + size * t.Pivot());
}

}  // namespace engine
