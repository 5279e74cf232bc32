// The chat player as the data source of the chat list: which cell shows a transcript entry, filled with
// the entry's row; the cell writes the height it measured into the entry.
#include "chat/ChatUIComponent.h"
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/ThumbnailCell.h"
#include "chat/cells/eChatCellViewPrefab.h"
#include "chat/ChatHost.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {

namespace cells = UIExtension::ChatUIComponentExtension;

namespace {

// Whether the cell is of the class its template is listed with.
bool IsCellOfTemplate(cells::ChatCellView* cell, int value) {
  // The ranges are those of the template values, and the test is on the cell's dynamic class:
  // value 20 passes only for a SelectCell, value 31 only for a NormalDialogCell. A null cell fails
  // in every range listed here.
  if (value >= 1 && value <= 3) return dynamic_cast<cells::AnimationCell*>(cell) != nullptr;
  if (value >= 4 && value <= 9) return dynamic_cast<cells::ImageCell*>(cell) != nullptr;
  if (value >= 10 && value <= 12) return dynamic_cast<cells::ThumbnailCell*>(cell) != nullptr;
  if ((value >= 16 && value <= 18) || value == 31 || value == 32)
    return dynamic_cast<cells::NormalDialogCell*>(cell) != nullptr;
  if (value >= 19 && value <= 30) return dynamic_cast<cells::SelectCell*>(cell) != nullptr;
  if (value == 33) return dynamic_cast<cells::SpaceCell*>(cell) != nullptr;
  // Values outside the ranges above, such as 13 to 15, are accepted with whatever cell class the
  // template made.
  return true;
}

}  // namespace

engine::ListViewCell* ChatUIComponent::GetCellView(engine::ListView& list, int dataIndex, int) {
  // The bounds test must come before the entry is taken by reference, and it also covers an empty
  // transcript.
  if (dataIndex < 0 || dataIndex >= static_cast<int>(m_SaveChatDataList.size())) return nullptr;
  SavedChatData& entry = m_SaveChatDataList[dataIndex];
  const int value = CellTemplateOf(entry);
  if (value < 0) return nullptr;
  const engine::SceneTemplate* cellTemplate = chat::CellTemplateOf(this, value);
  if (!cellTemplate) return nullptr;
  // The cast gives null both when the list returns no cell and when the cell is of an unrelated
  // class, so one test below handles both.
  auto* cell = dynamic_cast<cells::ChatCellView*>(list.GetCellView(*cellTemplate, cells::ChatCellViewPrefabName(value)));
  if (!cell || !IsCellOfTemplate(cell, value)) {
    engine::LogError(engine::Format("GetCellView: the template {0} makes no cell of its kind",
                                    cells::ChatCellViewPrefabName(value)));
    // The list has already produced this cell, so it is switched off here; otherwise it could stay
    // visible although the caller gets null.
    if (cell) cell->Owner()->SetActive(false);
    return nullptr;
  }
  cell->Initialize(this);
  // Kept before SetData, which may overwrite entry.height with the measured value; comparing
  // afterwards needs the old one.
  const float height = entry.height;
  cell->SetData(entry.id, entry.height);
  // The flag is only raised here, so one changed cell is enough to mark a whole pass over several
  // cells.
  if (entry.height != height) cellHeightMoved_ = true;
  cell->SetEventCallBack([this](int id, int flag) { OnChatCellCB(id, flag); });
  cell->ApplyLanguageFont();
  return cell;
}

void ChatUIComponent::OnCellViewVisibilityChanged(engine::ListViewCell& cell) {
  if (auto* select = dynamic_cast<cells::SelectCell*>(&cell)) select->OnVisibilityChanged();
}

}  // namespace vask::ui
