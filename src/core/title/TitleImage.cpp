/*
 * Picks the title sprite for a language, sizes it over the title area and reveals it. Awake finds
 * the image and loads the atlas that the other steps depend on. Init sets the sprite, Fit reads
 * that sprite's proportions, and PlayOpening animates colour and scale without touching the size.
 */
#include "core/title/TitleImage.h"

#include "core/LanguageName.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "text/LanguageManager.h"
#include "text/StringTable.h"

namespace vask::ui::Title {

void TitleImage::DeclareFields(engine::FieldTable<TitleImage>& table) {
  table.Field("targetAtlas", &TitleImage::targetAtlasName_).Field("openingSeconds", &TitleImage::openingSeconds);
}

void TitleImage::Awake() {
  image = GetComponent<engine::Image>();
  if (!targetAtlasName_.empty()) targetAtlas = engine::SpriteLibrary::Get().LoadAtlas(targetAtlasName_);
}

std::string TitleImage::SpriteNameFor(vask::data::Languages language) {
  using vask::data::Languages;
  if (language == Languages::KOR || language == Languages::ENG || language == Languages::CNS)
    return std::string(ImageName) + "_" + std::string(core::LanguageName(language));
  return ImageName;
}

// Goes by the device's language, while Init goes by the current one.
std::string TitleImage::PictureOnThisDevice() {
  return "Atlas/UI/" + SpriteNameFor(Manager::LanguageManager().StartupLanguageFromDevice());
}

void TitleImage::Init() {
  if (!targetAtlas || !image) return;
  const std::string name = SpriteNameFor(Manager::StringTable::CurrentLanguage());
  if (auto sprite = targetAtlas->Find(name)) {
    image->SetSprite(std::move(sprite));
  } else {
    // The sprite shown before stays in place.
    engine::LogWarning(name + " is Null!");
  }
}

// A 1000x500 picture over 1600x900 becomes 1800x900. Over 2000x900 that width falls short, so it
// becomes 2000x1000. A picture without a size gets the area itself, which also avoids dividing by
// zero.
engine::Vector2 TitleImage::FitSize(engine::Vector2 picture, engine::Vector2 area) {
  if (picture.x <= 0 || picture.y <= 0) return area;
  engine::Vector2 size{picture.x / picture.y * area.y, area.y};
  if (size.x < area.x) size = {area.x, picture.y / picture.x * area.x};
  return size;
}

void TitleImage::Fit(engine::Vector2 area) {
  if (!image || !image->Sprite()) return;
  engine::Vector2 picture{static_cast<float>(image->Sprite()->Width()), static_cast<float>(image->Sprite()->Height())};
  engine::RectTransform& rect = Transform();
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetPivot({0.5f, 0.5f});
  rect.SetAnchoredPosition({0, 0});
  rect.SetSizeDelta(FitSize(picture, area));
}

void TitleImage::PlayOpening(std::function<void()> onEnd) {
  // An opening still running would drive the same colour and scale as the new one.
  opening_.Kill();
  if (!image || openingSeconds <= 0) {
    // The caller's next step hangs on this call, so it is made even without an animation, before
    // PlayOpening returns.
    if (onEnd) onEnd();
    return;
  }
  engine::Image* picture = image;
  engine::RectTransform* rect = &Transform();
  // Start values are set directly so that the full picture does not flash up before the first
  // tween step.
  picture->SetColor({0, 0, 0, 1});
  rect->SetLocalScale({1.08f, 1.08f});
  opening_ = engine::Tweens::MakeSequence(this);
  opening_.Append(engine::Tweens::To(this, engine::Color{0, 0, 0, 1}, engine::Color::White(), openingSeconds,
                                     [picture](engine::Color c) { picture->SetColor(c); })
                      .SetEase(engine::Ease::OutCubic))
      .Join(engine::Tweens::To(this, engine::Vector2{1.08f, 1.08f}, engine::Vector2{1, 1}, openingSeconds,
                               [rect](engine::Vector2 s) { rect->SetLocalScale(s); })
                .SetEase(engine::Ease::OutCubic))
      .AppendCallback(std::move(onEnd));
}

}  // namespace vask::ui::Title
