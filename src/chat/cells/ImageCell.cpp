/*
 * Fills a picture cell: the row's kind picks the path pattern, its text the name, and the sprite
 * found decides the box. Frame, corner radius and cell height then follow from that box, so it has
 * to be computed first.
 */
#include "chat/cells/ImageCell.h"

#include "chat/ChatScript.h"
#include "chat/cells/RoundedSprite.h"
#include "data/rows/ChatData.h"
#include "engine/base/Format.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

using chat::ChatScript;
using NodeType = chat::NodeType;

// Small pictures are enlarged too. With the default maxima of 760 × 600, a 1520 × 760 sprite gives
// 760 × 380 and a 600 × 1200 one gives 300 × 600; a square takes the height branch.
engine::Vector2 ImageCell::BoxOf(float w, float h, float maxWidth, float maxHeight) {
  // Written as a negation so that NaN is caught along with zero and negative sizes before the
  // divisions.
  if (!(w > 0.0f) || !(h > 0.0f)) return {MissingSpriteSize, MissingSpriteSize};
  if (w > h) return {maxWidth, maxWidth * h / w};
  return {maxHeight * w / h, maxHeight};
}

void ImageCell::SetData(int index, float& height) {
  ChatCellView::SetData(index, height);
  const ChatData* row = RowOf(index);
  // The base call has already set the height to 0, so a cell without a row or holder takes up no
  // room.
  if (!row || !button) return;

  const NodeType kind = ChatScript::KindOf(*row);
  const std::string_view path = kind == NodeType::AchievementImg ? AchievemnetPath
                                : kind == NodeType::Artifact     ? ArtifactPath
                                                                 : ImagePath;
  m_filePath = engine::Format(path, Manager::StringTable().ChatLang(index).content);
  std::shared_ptr<engine::Sprite> sprite = FindSprite(m_filePath);

  const engine::Vector2 box = sprite ? BoxOf(static_cast<float>(sprite->Width()), static_cast<float>(sprite->Height()),
                                             imageMaxWidth, imageMaxHeight)
                                     : engine::Vector2{MissingSpriteSize, MissingSpriteSize};
  // RoundedSprite cuts in source pixels, while cornerRadius is in canvas pixels. A 1520 wide
  // sprite in a 760 wide box needs 24 * 1520 / 760 = 48 to show corners of 24.
  const float radius = sprite && box.x > 0.0f ? cornerRadius * static_cast<float>(sprite->Width()) / box.x : 0.0f;
  button->SetSprite(RoundedSprite(sprite, radius));
  button->Transform().SetSize(box);
  if (frame) {
    frame->Transform().SetSize(engine::Vector2{box.x + 2 * framePadding, box.y + 2 * framePadding});
  }
  height = box.y + contentPaddingHeight;
}

void ImageCell::DeclareFields(engine::FieldTable<ImageCell>& t) {
  t.Inherit<ChatCellView>()
      .Field("imageMaxHeight", &ImageCell::imageMaxHeight)
      .Field("imageMaxWidth", &ImageCell::imageMaxWidth)
      .Field("contentPaddingHeight", &ImageCell::contentPaddingHeight)
      .Field("button", &ImageCell::button)
      .Field("frame", &ImageCell::frame)
      .Field("framePadding", &ImageCell::framePadding)
      .Field("cornerRadius", &ImageCell::cornerRadius);
}

void SpaceCell::DeclareFields(engine::FieldTable<SpaceCell>& t) { t.Inherit<ImageCell>(); }

}  // namespace vask::UIExtension::ChatUIComponentExtension
