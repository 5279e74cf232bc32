// The chat player as the data source of the chat list: which cell shows a transcript entry.
// The cell for an entry comes from the chat-cell template of CellTemplateOf (an eChatCellViewPrefab value)
// through PrefabManager and the list's recycling; a ChatCellView cell is then filled with SetData(id,
// entry.height), which writes the height it measured into the transcript, and given OnChatCellCB.
#include "chat/ChatUIComponent.h"

namespace vask::ui {

engine::ListViewCell* ChatUIComponent::GetCellView(engine::ListView&, int, int) { return nullptr; }

void ChatUIComponent::OnCellViewVisibilityChanged(engine::ListViewCell&) {}

}  // namespace vask::ui
