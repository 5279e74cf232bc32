#pragma once
// Draws the scene: every active object in hierarchy order, its enabled graphics first and then its children,
// with the clip of the masks and the alpha of the canvas groups above it; then the screen fade. Siblings
// hidden under a later one that paints the whole clip opaquely are skipped. Also answers
// which graphics lie under a canvas point, topmost first, as drawn.
#include <vector>

#include "engine/scene/Math.h"
#include "engine/scene/RectTransform.h"
#include "engine/ui/DrawContext.h"

namespace engine {

class GameObject;
class Graphic;
class Window;

class UIRenderer {
 public:
  // The background under every object (the app's dark canvas).
  void SetBackground(const Color& color) { background_ = color; }

  // Draws one frame of the scene into the window (no present). Returns false when the frame was the same as
  // the one before and the picture was left as it was (nothing to present).
  bool DrawFrame(Window& window);
  // The next frame draws even if nothing changed (before a screenshot of a real window, for instance).
  void Invalidate() { context_.Invalidate(); }
  // Draws the subtree of `root` (and `root` itself) into an open context.
  void DrawTree(DrawContext& context, GameObject* root);

  DrawContext& Context() { return context_; }

 private:
  // Each object is placed from its parent's placement, once per frame.
  void DrawObject(DrawContext& context, GameObject* object, const RectTransform::Placement& placement);
  void DrawChildren(DrawContext& context, GameObject* parent, const RectTransform::Placement& placement);

  DrawContext context_;
  Color background_{0x12 / 255.0f, 0x18 / 255.0f, 0x29 / 255.0f, 1.0f};
};

// The raycast targets under a canvas point, topmost (last drawn) first: active and enabled graphics with
// RaycastTarget on, inside every mask above them, not under a canvas group that lets rays through.
void Raycast(Vector2 canvasPoint, std::vector<Graphic*>& hits);
// The same below one object.
void RaycastTree(GameObject* root, Vector2 canvasPoint, std::vector<Graphic*>& hits);

}  // namespace engine
