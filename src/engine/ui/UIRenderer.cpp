#include "engine/ui/UIRenderer.h"

#include <SDL.h>

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScreenFade.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

namespace {

// Pictures not drawn for this many frames give back their textures; the sweep runs this often.
constexpr int64_t kTextureSweepFrames = 120;
constexpr int64_t kTextureIdleFrames = 300;

// The enabled component of kind T on the object (no allocation and no dynamic_cast: the frame walks this for
// every object).
template <class T>
T* EnabledOn(const GameObject* object) {
  if (!object->HasComponentKind(T::kKind)) return nullptr;
  for (size_t i = 0; i < object->ComponentCount(); ++i) {
    Component* c = object->ComponentAt(i);
    if (c->IsKind(T::kKind) && c->Enabled() && !c->IsDestroyed()) return static_cast<T*>(c);
  }
  return nullptr;
}

// The graphic at index i of the object, when it is one that draws (enabled, not destroyed).
Graphic* DrawingGraphicAt(const GameObject* object, size_t i) {
  Component* c = object->ComponentAt(i);
  return c->IsKind(Graphic::kKind) && c->Enabled() && !c->IsDestroyed() ? static_cast<Graphic*>(c) : nullptr;
}

// The child's placement from its parent's (a top-level object's from the canvas).
RectTransform::Placement PlaceChild(const GameObject* child, const GameObject* parent,
                                    const RectTransform::Placement& parentPlacement) {
  return child->Parent() ? child->Transform().PlacementUnder(parentPlacement, parent->Transform())
                         : child->Transform().CanvasPlacement();
}

// Whether `child`, drawn now, paints the whole clip opaquely with its own graphics: then nothing drawn before
// it can show, and its earlier siblings need not be drawn (nor keep their pictures).
bool CoversClip(const DrawContext& context, const GameObject* child, const GameObject* parent,
                const RectTransform::Placement& parentPlacement) {
  if (!child->ActiveSelf() || child->IsDestroyed()) return false;
  if (!child->HasComponentKind(Graphic::kKind)) return false;
  bool opaque = false;
  for (size_t i = 0; i < child->ComponentCount() && !opaque; ++i) {
    const Graphic* graphic = DrawingGraphicAt(child, i);
    opaque = graphic && graphic->FillsOpaquely();
  }
  if (!opaque || context.Rotated() || child->Transform().Rotation() != 0.0f) return false;
  if (const CanvasGroup* group = EnabledOn<CanvasGroup>(child)) {
    if ((group->IgnoreParentGroups() ? 1.0f : context.Alpha()) * group->Alpha() < 1.0f) return false;
  } else if (context.Alpha() < 1.0f) {
    return false;
  }
  if (const Mask* mask = EnabledOn<Mask>(child); mask && !mask->ShowMaskGraphic()) return false;
  const Rect rect = child->Transform().CanvasRectOf(PlaceChild(child, parent, parentPlacement));
  const Rect& clip = context.Clip();
  return rect.x <= clip.x && rect.y <= clip.y && rect.x + rect.width >= clip.x + clip.width &&
         rect.y + rect.height >= clip.y + clip.height;
}

}  // namespace

bool UIRenderer::DrawFrame(Window& window) {
  if (!window.Renderer()) return false;
  window.UpdateOutputSize();
  context_.Begin(window.Renderer(), window.GetCanvas(), window.KeepsPicture());
  context_.FillRect({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, background_);
  DrawChildren(context_, Scene::Root(), Scene::Root()->Transform().CanvasPlacement());
  ScreenFade& fade = ScreenFade::Get();
  // The fade draws straight onto the picture, so a frame under a fade is always drawn afresh.
  bool drew = context_.End(fade.Covers() || window.TakeExposed());
  window.SetDamage(context_.Damage());
  // Every few seconds, pictures no longer on screen give back their textures.
  if (Time::FrameCount() % kTextureSweepFrames == 0) SpriteLibrary::Get().ReleaseIdleTextures(kTextureIdleFrames);
  if (drew && fade.Covers()) {
    const Canvas& c = window.GetCanvas();
    SDL_Rect viewport{static_cast<int>(c.OffsetX()), static_cast<int>(c.OffsetY()),
                      static_cast<int>(c.ViewWidth() + 0.5f), static_cast<int>(c.ViewHeight() + 0.5f)};
    fade.Draw(window.Renderer(), viewport);
  }
  return drew;
}

void UIRenderer::DrawTree(DrawContext& context, GameObject* root) {
  if (root) DrawObject(context, root, root->Transform().CanvasPlacement());
}

void UIRenderer::DrawChildren(DrawContext& context, GameObject* parent, const RectTransform::Placement& placement) {
  // Children hidden under a later sibling that covers the clip are not drawn (a view left active under
  // another, as the title under the game screen, lets its pictures go).
  size_t first = 0;
  for (size_t i = parent->ChildCount(); i-- > 1;)
    if (CoversClip(context, parent->Child(i), parent, placement)) {
      first = i;
      break;
    }
  for (size_t i = first; i < parent->ChildCount(); ++i) {
    GameObject* child = parent->Child(i);
    if (child && child->ActiveSelf() && !child->IsDestroyed())
      DrawObject(context, child, PlaceChild(child, parent, placement));
  }
}

void UIRenderer::DrawObject(DrawContext& context, GameObject* object, const RectTransform::Placement& placement) {
  if (!object || !object->ActiveSelf() || object->IsDestroyed()) return;
  CanvasGroup* group = EnabledOn<CanvasGroup>(object);
  if (group) {
    context.PushAlpha(group->Alpha(), group->IgnoreParentGroups());
    if (context.Alpha() <= 0.0f) {  // nothing below can show
      context.PopAlpha();
      return;
    }
  }
  Rect rect = object->Transform().CanvasRectOf(placement);
  float rotation = object->Transform().Rotation();
  if (rotation != 0.0f) context.PushRotation(rotation, placement.origin);
  Mask* mask = EnabledOn<Mask>(object);
  if ((!mask || mask->ShowMaskGraphic()) && object->HasComponentKind(Graphic::kKind)) {
    for (size_t i = 0; i < object->ComponentCount(); ++i)
      if (Graphic* graphic = DrawingGraphicAt(object, i)) graphic->OnDraw(context, rect);
  }
  if (mask) context.PushClip(rect);
  DrawChildren(context, object, placement);
  if (mask) context.PopClip();
  if (rotation != 0.0f) context.PopRotation();
  if (group) context.PopAlpha();
}

namespace {

void RaycastObject(GameObject* object, Vector2 point, const Rect& clip, std::vector<Graphic*>& hits) {
  if (!object || !object->ActiveSelf() || object->IsDestroyed()) return;
  if (CanvasGroup* group = EnabledOn<CanvasGroup>(object); group && !group->BlocksRaycasts()) return;
  Rect rect = object->Transform().CanvasRect();
  bool inClip = clip.Contains(point);
  Mask* mask = EnabledOn<Mask>(object);
  if (inClip && object->HasComponentKind(Graphic::kKind)) {
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
      Graphic* graphic = DrawingGraphicAt(object, i);
      if (graphic && graphic->RaycastTarget() && graphic->HitTest(point, rect)) hits.push_back(graphic);
    }
  }
  Rect childClip = mask ? Intersect(clip, rect) : clip;
  if (mask && !childClip.Contains(point)) return;
  for (size_t i = 0; i < object->ChildCount(); ++i) RaycastObject(object->Child(i), point, childClip, hits);
}

}  // namespace

void RaycastTree(GameObject* root, Vector2 canvasPoint, std::vector<Graphic*>& hits) {
  hits.clear();
  Rect canvas{0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight};
  // Groups above the root apply too.
  if (root && root->Parent() && !CanvasGroup::BlocksRaycastsFor(root->Parent())) return;
  if (root == Scene::Root()) {
    for (size_t i = 0; i < root->ChildCount(); ++i) RaycastObject(root->Child(i), canvasPoint, canvas, hits);
  } else {
    RaycastObject(root, canvasPoint, canvas, hits);
  }
  std::reverse(hits.begin(), hits.end());
}

void Raycast(Vector2 canvasPoint, std::vector<Graphic*>& hits) { RaycastTree(Scene::Root(), canvasPoint, hits); }

}  // namespace engine
