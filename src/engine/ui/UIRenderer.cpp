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

// The enabled component of type T on the object (no allocation: the frame walks this for every object).
template <class T>
T* EnabledOn(const GameObject* object) {
  for (size_t i = 0; i < object->ComponentCount(); ++i) {
    auto* c = dynamic_cast<T*>(object->ComponentAt(i));
    if (c && c->Enabled() && !c->IsDestroyed()) return c;
  }
  return nullptr;
}

}  // namespace

bool UIRenderer::DrawFrame(Window& window) {
  if (!window.Renderer()) return false;
  window.UpdateOutputSize();
  context_.Begin(window.Renderer(), window.GetCanvas());
  context_.FillRect({0, 0, Canvas::kReferenceWidth, Canvas::kReferenceHeight}, background_);
  GameObject* root = Scene::Root();
  for (size_t i = 0; i < root->ChildCount(); ++i) DrawObject(context_, root->Child(i));
  ScreenFade& fade = ScreenFade::Get();
  // The fade draws straight onto the picture, so a frame under a fade is always drawn afresh.
  bool drew = context_.End(fade.Covers() || window.TakeExposed());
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

void UIRenderer::DrawTree(DrawContext& context, GameObject* root) { DrawObject(context, root); }

void UIRenderer::DrawObject(DrawContext& context, GameObject* object) {
  if (!object || !object->ActiveSelf() || object->IsDestroyed()) return;
  CanvasGroup* group = EnabledOn<CanvasGroup>(object);
  if (group) {
    context.PushAlpha(group->Alpha(), group->IgnoreParentGroups());
    if (context.Alpha() <= 0.0f) {  // nothing below can show
      context.PopAlpha();
      return;
    }
  }
  Rect rect = object->Transform().CanvasRect();
  float rotation = object->Transform().Rotation();
  if (rotation != 0.0f) context.PushRotation(rotation, object->Transform().CanvasPivot());
  Mask* mask = EnabledOn<Mask>(object);
  if (!mask || mask->ShowMaskGraphic()) {
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
      auto* graphic = dynamic_cast<Graphic*>(object->ComponentAt(i));
      if (graphic && graphic->Enabled() && !graphic->IsDestroyed()) graphic->OnDraw(context, rect);
    }
  }
  if (mask) context.PushClip(rect);
  for (size_t i = 0; i < object->ChildCount(); ++i) DrawObject(context, object->Child(i));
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
  if (inClip) {
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
      auto* graphic = dynamic_cast<Graphic*>(object->ComponentAt(i));
      if (graphic && graphic->Enabled() && !graphic->IsDestroyed() && graphic->RaycastTarget() &&
          graphic->HitTest(point, rect))
        hits.push_back(graphic);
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
