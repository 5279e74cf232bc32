// The chat cells' component types, registered by name for the cell templates.
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/SelectCellCost.h"
#include "chat/cells/ThumbnailCell.h"
#include "shell/kit/RegisterOnce.h"
#include "shell/kit/Button.h"

namespace vask::UIExtension::ChatUIComponentExtension {

void RegisterChatCellComponents() {
  vask::ui::RegisterOnce<ChatCellView>("ChatCellView");
  vask::ui::RegisterOnce<NormalDialogCell>("NormalDialogCell");
  vask::ui::RegisterOnce<SelectCell>("SelectCell");
  vask::ui::RegisterOnce<SelectCellCost>("SelectCellCost");
  vask::ui::RegisterOnce<ImageCell>("ImageCell");
  vask::ui::RegisterOnce<SpaceCell>("SpaceCell");
  vask::ui::RegisterOnce<ThumbnailCell>("ThumbnailCell");
  vask::ui::RegisterOnce<AnimationCell>("AnimationCell");
  // The reply buttons are the game's buttons, under the name the shell gives them.
  vask::ui::RegisterOnce<Button>("vask.UIExtension.Button");
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
