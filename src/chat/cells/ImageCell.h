#pragma once
// A picture in the chat (Image, Artifact, AchievementImg and forced-popup rows): the sprite named by the
// row's text, boxed to the template's maximum size with its aspect kept, in a frame with rounded corners.
#include <string>
#include <string_view>

#include "chat/cells/ChatCellView.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Image;
}  // namespace engine

namespace vask::UIExtension::ChatUIComponentExtension {

class ImageCell : public ChatCellView {
 public:
  static constexpr std::string_view ImagePath = "Images/{0}";
  static constexpr std::string_view ArtifactPath = "Artifacts/{0}";
  static constexpr std::string_view AchievemnetPath = "Achievement/{0}";
  // The box of a picture without a sprite.
  static constexpr float MissingSpriteSize = 100.0f;

  float imageMaxHeight = 600;
  float imageMaxWidth = 760;
  float contentPaddingHeight = 24;
  // The image holder: sized to the box and showing the picture.
  engine::Image* button = nullptr;
  // The path of the picture shown last.
  std::string m_filePath;

  // Layout values of the frame drawn behind the picture (none when unset): it is the box grown by
  // framePadding on every side; the picture's corners are rounded by cornerRadius canvas pixels.
  engine::GameObject* frame = nullptr;
  float framePadding = 12;
  float cornerRadius = 24;

  void SetData(int index, float& height) override;

  // The box of a w × h sprite within the maximum sizes: the longer side takes its maximum.
  static engine::Vector2 BoxOf(float w, float h, float maxWidth, float maxHeight);

  static void DeclareFields(engine::FieldTable<ImageCell>& table);
};

// A spacer row: laid out exactly like a picture.
class SpaceCell : public ImageCell {
 public:
  static void DeclareFields(engine::FieldTable<SpaceCell>& table);
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
