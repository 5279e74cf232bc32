#include "chat/cells/ChatCellView.h"

#include "core/AppMain.h"
#include "core/SpriteAtlas.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SpriteAtlas.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

const ChatData* ChatCellView::RowOf(int index) { return Manager::StringTable().GetChatData(index); }

std::shared_ptr<engine::Sprite> ChatCellView::FindSprite(const std::string& name) {
  if (AppMain* app = AppMain::Ins()) return app->GetSprite(name);
  return engine::SpriteLibrary::Get().Find(Manager::SpriteAtlas::GetSpriteName(name));
}

void ChatCellView::ApplyLanguageFont() {
  AppMain* app = AppMain::Ins();
  if (!app) return;
  Manager::FontManager& fonts = app->FontManager();
  if (appliedFont_ == fonts.currentFontName) return;
  fonts.ChangeFont(Owner());
  appliedFont_ = fonts.currentFontName;
}

void ChatCellView::DeclareFields(engine::FieldTable<ChatCellView>& t) { t.Inherit<engine::ListViewCell>(); }

}  // namespace vask::UIExtension::ChatUIComponentExtension
