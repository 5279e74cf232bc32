/*
 * Fills the name cell from the row its list index resolves to: the portrait is found by name and
 * rounded, and the speaker's name comes from the string table. A missing picture or name is logged
 * and leaves the other part unaffected.
 */
#include "chat/cells/ThumbnailCell.h"

#include <algorithm>

#include "chat/cells/RoundedSprite.h"
#include "chat/popovers/StorySprite.h"
#include "data/rows/ChatData.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

void ThumbnailCell::Initialize(vask::ui::ChatUIComponent* chat) {
  ChatCellView::Initialize(chat);
  // SetData leaves the image alone when the picture name is empty, so this decides what shows
  // until a first portrait is set.
  if (thumbnailImage) thumbnailImage->SetSprite(nullptr);
}

void ThumbnailCell::SetData(int index, float& height) {
  ChatCellView::SetData(index, height);
  // Set after the base call, so 100 stands whatever the base wrote, and before the row check, so a
  // missing row still has a height.
  height = Height;
  const ChatData* row = RowOf(index);
  if (!row) return;

  const std::string portrait = vask::ui::StoryPictureName(row->thumbnail);
  if (portrait.empty()) {
    engine::LogWarning(engine::Format("Thumnail null !!/ id:{0}/thumnail:{1}", index, row->thumbnail));
  } else if (thumbnailImage) {
    // A 120 by 80 sprite gets radius 40; a name without a sprite clears the image.
    std::shared_ptr<engine::Sprite> sprite = FindSprite(portrait);
    // Round: the radius is half the picture's smaller side.
    thumbnailImage->SetSprite(sprite ? RoundedSprite(sprite, 0.5f * std::min(sprite->Width(), sprite->Height()))
                                     : nullptr);
  }

  const std::string name = Manager::StringTable().Lang(row->nameCode).content;
  if (name.empty()) {
    engine::LogWarning(engine::Format("Name is null !!/ id:{0}/nameCode:{1}", index, row->nameCode));
  } else if (text) {
    text->SetText(name);
  }
}

void ThumbnailCell::DeclareFields(engine::FieldTable<ThumbnailCell>& t) {
  t.Inherit<ChatCellView>()
      .Field("thumbnailImage", &ThumbnailCell::thumbnailImage)
      .Field("text", &ThumbnailCell::text);
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
