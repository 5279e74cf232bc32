/*
 * Gives chat cells their common lookups, of rows by chat id and sprites by name, and keeps their
 * texts in the current language's font.
 */
#include "chat/cells/ChatCellView.h"

#include "chat/popovers/StorySprite.h"
#include "chat/ChatHost.h"
#include "text/FontManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SpriteAtlas.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

const ChatData* ChatCellView::RowOf(int index) { return Manager::StringTable().GetChatData(index); }

std::shared_ptr<engine::Sprite> ChatCellView::FindSprite(const std::string& name) {
  return vask::ui::StorySpriteByName(name);
}

void ChatCellView::ApplyLanguageFont() {
  chat::StoryResources* resources = chat::InstalledStoryResources();
  if (!resources) return;
  Manager::FontManager& fonts = resources->FontManager();
  // Remembering the font name per cell spares a pass over its texts at each call. Without story
  // resources nothing is remembered, so a later call tries again.
  if (appliedFont_ == fonts.currentFontName) return;
  fonts.ChangeFont(Owner());
  appliedFont_ = fonts.currentFontName;
}

void ChatCellView::DeclareFields(engine::FieldTable<ChatCellView>& t) { t.Inherit<engine::ListViewCell>(); }

}  // namespace vask::UIExtension::ChatUIComponentExtension
