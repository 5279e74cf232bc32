// The chat cells' component types, registered by name for the cell templates.
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/SelectCellCost.h"
#include "chat/cells/ThumbnailCell.h"
#include "core/RegisterOnce.h"
#include "shell/kit/Button.h"

namespace vask::UIExtension::ChatUIComponentExtension {

void RegisterChatCellComponents() {
  core::RegisterOnce<ChatCellView>("ChatCellView");
  core::RegisterOnce<NormalDialogCell>("NormalDialogCell");
  core::RegisterOnce<SelectCell>("SelectCell");
  core::RegisterOnce<SelectCellCost>("SelectCellCost");
  core::RegisterOnce<ImageCell>("ImageCell");
  core::RegisterOnce<SpaceCell>("SpaceCell");
  core::RegisterOnce<ThumbnailCell>("ThumbnailCell");
  core::RegisterOnce<AnimationCell>("AnimationCell");
  // The reply buttons are the game's buttons, under the name the shell gives them.
  core::RegisterOnce<Button>("vask.UIExtension.Button");
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
