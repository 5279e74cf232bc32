#pragma once
// The full-screen title picture: the per-language picture after a restart, the fit that covers the title
// area, and the opening animation that reveals it.
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"
#include "text/Languages.h"

namespace engine {
class Image;
class SpriteAtlas;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui::Title {

class TitleImage : public engine::Component {
 public:
  static constexpr const char* ImageName = "title";

  engine::SpriteAtlas* targetAtlas = nullptr;
  engine::Image* image = nullptr;

  // The picture of the current language ("title_KOR", "title_ENG", "title_CNS"; "title" for the others).
  void Init();
  static std::string SpriteNameFor(vask::data::Languages language);
  // The picture a first start on this device shows ("Atlas/UI/title_ENG" on an English one), for decoding it
  // while the window opens; a language chosen in the game since may show another, which then loads as usual.
  static std::string PictureOnThisDevice();

  // The size that covers an area of `area` with a picture of `picture`, keeping its proportion: the full
  // height, or the full width when the height alone leaves the sides uncovered.
  static engine::Vector2 FitSize(engine::Vector2 picture, engine::Vector2 area);
  // Sizes the picture to cover `area`, centred (cropped in one direction).
  void Fit(engine::Vector2 area);

  // Fades the picture in from black with a slow settle of its scale, then calls `onEnd`.
  void PlayOpening(std::function<void()> onEnd);
  float openingSeconds = 1.2f;

  static void DeclareFields(engine::FieldTable<TitleImage>& table);

 protected:
  void Awake() override;

 private:
  std::string targetAtlasName_ = "UI";
  engine::Sequence opening_;
};

}  // namespace vask::ui::Title
