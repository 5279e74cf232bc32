/*
 * Paints a rect as a plain colour or a tinted sprite, choosing the DrawContext call by the image
 * type. Options that belong to one type are kept but have no effect while another type is set.
 */
#include "engine/ui/Image.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SpriteAtlas.h"

namespace engine {

bool Image::SetSpriteName(const std::string& name) {
  if (name.empty()) {
    sprite_.reset();
    return true;
  }
  // The result replaces the old sprite even when it is null, so after a failed lookup the plain
  // colour is drawn, not the previous picture.
  sprite_ = SpriteLibrary::Get().Find(name);
  if (!sprite_) LogWarning(Format("Image: no sprite \"{0}\"", name));
  return sprite_ != nullptr;
}

void Image::SetNativeSize() {
  if (sprite_) Transform().SetSize({static_cast<float>(sprite_->Width()), static_cast<float>(sprite_->Height())});
}

void Image::OnDraw(DrawContext& context, const Rect& rect) {
  if (!sprite_) {
    context.FillRect(rect, color_);
    return;
  }
  switch (type_) {
    case Type::Simple:
      context.DrawSprite(*sprite_, rect, color_, preserveAspect_);
      break;
    case Type::Sliced:
      context.DrawSliced(*sprite_, rect, color_, fillCenter_);
      break;
    case Type::Filled:
      context.DrawFilled(*sprite_, rect, color_, fillMethod_, fillAmount_, fillOrigin_);
      break;
  }
}

// fillAmount goes through its setter, so a value of 1.5 is clamped to 1; the other entries name
// their members directly.
void Image::DeclareFields(FieldTable<Image>& t) {
  t.Inherit<Graphic>()
      .Field("sprite", &Image::sprite_)
      .Enum("imageType", &Image::type_, {{"Simple", Type::Simple}, {"Sliced", Type::Sliced}, {"Filled", Type::Filled}})
      .Field("preserveAspect", &Image::preserveAspect_)
      .Field("fillCenter", &Image::fillCenter_)
      .Enum("fillMethod", &Image::fillMethod_,
            {{"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical},
             {"Radial360", FillMethod::Radial360}})
      .Property("fillAmount", &Image::SetFillAmount)
      .Field("fillOrigin", &Image::fillOrigin_);
}

}  // namespace engine
