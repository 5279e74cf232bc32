#pragma once
// A component that draws into its object's rect. Graphics draw in hierarchy order (parents before children,
// siblings in order, components in order on one object); one that is a raycast target can receive pointer
// input (see Raycast in UIRenderer.h).
#include "engine/scene/Component.h"
#include "engine/scene/Math.h"

namespace engine {

class DrawContext;
template <class T>
class FieldTable;

class Graphic : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Graphic;
  Graphic() { MarkKind(kKind); }

  const engine::Color& Color() const { return color_; }
  void SetColor(const engine::Color& color) { color_ = color; }
  // Changes only the alpha of the colour (fades).
  void SetAlpha(float alpha) { color_.a = alpha; }

  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }

  // Draws into `rect` (the object's canvas rect). Called only while active and enabled.
  virtual void OnDraw(DrawContext& context, const Rect& rect) = 0;
  // Whether it paints the whole of its rect fully opaque, so that nothing drawn before it there can show
  // (false unless a graphic knows better).
  virtual bool FillsOpaquely() const { return false; }
  // Whether a canvas point hits this graphic (its rect by default).
  virtual bool HitTest(Vector2 canvasPoint, const Rect& rect) const { return rect.Contains(canvasPoint); }

  // Designer fields "color" and "raycastTarget".
  static void DeclareFields(FieldTable<Graphic>& table);

 protected:
  engine::Color color_ = engine::Color::White();
  bool raycastTarget_ = true;
};

}  // namespace engine
