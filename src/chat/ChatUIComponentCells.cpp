// The chat player as the data source of the chat list: which cell shows a transcript entry.
#include "chat/ChatUIComponent.h"

namespace vask::ui {

engine::ListViewCell* ChatUIComponent::GetCellView(engine::ListView&, int, int) { return nullptr; }

void ChatUIComponent::OnCellViewVisibilityChanged(engine::ListViewCell&) {}

}  // namespace vask::ui
