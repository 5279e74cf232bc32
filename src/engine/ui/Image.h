#pragma once
// A sprite (or a plain colour when it has none), tinted by its colour: simple (optionally keeping the
// sprite's aspect), sliced (nine-slice: corners keep their size), or filled (a share of the sprite, by
// horizontal, vertical or radial sweep).
#include <memory>
#include <string>

#include "engine/ui/DrawContext.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Sprite;
template <class T>
class FieldTable;

class Image : public Graphic {
 public:
  enum class Type { Simple, Sliced, Filled };

  const std::shared_ptr<engine::Sprite>& Sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<engine::Sprite> sprite) { sprite_ = std::move(sprite); }
  // Looks the sprite up by name or path in the sprite library; an empty name clears it. Returns whether the
  // sprite was found (a missing one is logged and leaves the image without a sprite).
  bool SetSpriteName(const std::string& name);

  enum Type ImageType() const { return type_; }
  void SetImageType(enum Type type) { type_ = type; }
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }
  bool FillCenter() const { return fillCenter_; }
  void SetFillCenter(bool on) { fillCenter_ = on; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod method) { fillMethod_ = method; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float amount) { fillAmount_ = Clamp01(amount); }
  // Horizontal: 0 left, 1 right; vertical: 0 bottom, 1 top.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }

  // Makes the rect the sprite's size in canvas pixels.
  void SetNativeSize();

  void OnDraw(DrawContext& context, const Rect& rect) override;
  // A plain colour of full alpha does (a sprite's pixels may let things through).
  bool FillsOpaquely() const override { return !sprite_ && color_.a >= 1.0f; }

  static void DeclareFields(FieldTable<Image>& table);

 private:
  std::shared_ptr<engine::Sprite> sprite_;
  enum Type type_ = Type::Simple;
  bool preserveAspect_ = false;
  bool fillCenter_ = true;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  float fillAmount_ = 1.0f;
  int fillOrigin_ = 0;
};

}  // namespace engine
