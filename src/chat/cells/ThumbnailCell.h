#pragma once
// The name cell above a speaker's first line: the round portrait and the speaker's name.
#include "chat/cells/ChatCellView.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace vask::UIExtension::ChatUIComponentExtension {

class ThumbnailCell : public ChatCellView {
 public:
  static constexpr float Height = 100.0f;

  engine::Image* thumbnailImage = nullptr;
  engine::Text* text = nullptr;

  // Also clears the portrait.
  void Initialize(vask::ui::ChatUIComponent* chat) override;
  void SetData(int index, float& height) override;

  static void DeclareFields(engine::FieldTable<ThumbnailCell>& table);
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
