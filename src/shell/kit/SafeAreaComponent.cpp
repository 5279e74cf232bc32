/*
 * Turns the device's safe area into anchors, as fractions of the canvas size. Apply gathers the
 * current insets and canvas size and passes them to Layout, which depends only on its arguments.
 */
#include "shell/kit/SafeAreaComponent.h"

#include <algorithm>

#include "engine/scene/RectTransform.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"

namespace vask::ui {

void SafeAreaComponent::Layout(engine::RectTransform& transform, const Insets& insets, engine::Vector2 canvas,
                               float bottomPadding) {
  // A canvas without a size would mean dividing by zero; the old anchors are kept.
  if (canvas.x <= 0 || canvas.y <= 0) return;
  // Canvas anchors run from the top-left; the area's bottom edge rises by the padding.
  const float bottom = std::clamp(canvas.y - insets.bottom - bottomPadding, 0.0f, canvas.y);
  // On a canvas 2000 high with a bottom inset of 60 and a padding of 140, the bottom anchor is
  // 1800 / 2000 = 0.9.
  transform.SetAnchors({insets.left / canvas.x, insets.top / canvas.y},
                       {(canvas.x - insets.right) / canvas.x, bottom / canvas.y});
}

SafeAreaComponent::Insets SafeAreaComponent::CurrentInsets() {
  const engine::Canvas* canvas = engine::Canvas::Main();
  if (!canvas) return Insets{};
  const engine::SafeArea& area = canvas->GetSafeArea();
  return Insets{area.left, area.top, area.right, area.bottom};
}

void SafeAreaComponent::Apply(float bottomPadding) {
  Layout(Transform(), CurrentInsets(), engine::Scene::CanvasSize(), bottomPadding);
}

}  // namespace vask::ui
