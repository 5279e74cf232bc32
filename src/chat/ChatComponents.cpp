/*
 * Fills the engine's component registry, pairing each chat class with the string name it is looked
 * up by. The economy layer registers itself first, then the chat view, its cells, the popovers and
 * the outcome screens follow. Every entry goes through RegisterOnce, so calling the function again
 * is harmless. A new chat component needs a line here and its header among the includes.
 */
#include "chat/ChatComponents.h"

#include "chat/ChatUIComponent.h"
#include "chat/cells/AnimationCell.h"
#include "chat/cells/ChatCellView.h"
#include "chat/cells/ImageCell.h"
#include "chat/cells/NormalDialogCell.h"
#include "chat/cells/SelectCell.h"
#include "chat/cells/SelectCellCost.h"
#include "chat/cells/ThumbnailCell.h"
#include "chat/outcome/CreditUIComponent.h"
#include "chat/outcome/DeathUIComponent.h"
#include "chat/outcome/Dream2UIComponent.h"
#include "chat/outcome/EndUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "chat/outcome/PrologueUIComponent.h"
#include "chat/popovers/AnimationEventRelay.h"
#include "chat/popovers/AnimationPopoverUIComponent.h"
#include "chat/popovers/FocusedChatPopoverUIComponent.h"
#include "chat/popovers/HistoryAnimationUIComponent.h"
#include "chat/popovers/ImagePopoverUIComponent.h"
#include "chat/popovers/MonologPopoverUIComponent.h"
#include "economy/EconomyComponents.h"
#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

void RegisterChatComponents() {
  // The chat builds on the economy components, so one call to this function covers both layers and
  // callers need not know the order.
  RegisterEconomyComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<ChatUIComponent>("ChatUIComponent");
  {
    using namespace UIExtension::ChatUIComponentExtension;
    // The cells live in a nested extension namespace; the using directive is confined to this
    // block so that its names do not leak into the registrations below.
    registry.RegisterOnce<ChatCellView>("ChatCellView");
    registry.RegisterOnce<NormalDialogCell>("NormalDialogCell");
    registry.RegisterOnce<SelectCell>("SelectCell");
    registry.RegisterOnce<SelectCellCost>("SelectCellCost");
    registry.RegisterOnce<ImageCell>("ImageCell");
    // SpaceCell has no header of its own in the include list and arrives through one of the
    // others, so take care when trimming includes.
    registry.RegisterOnce<SpaceCell>("SpaceCell");
    registry.RegisterOnce<ThumbnailCell>("ThumbnailCell");
    registry.RegisterOnce<AnimationCell>("AnimationCell");
  }
  registry.RegisterOnce<FocusedChatPopoverUIComponent>("FocusedChatPopoverUIComponent");
  registry.RegisterOnce<MonologPopoverUIComponent>("MonologPopoverUIComponent");
  registry.RegisterOnce<ImagePopoverUIComponent>("ImagePopoverUIComponent");
  registry.RegisterOnce<AnimationPopoverUIComponent>("AnimationPopoverUIComponent");
  registry.RegisterOnce<HistoryAnimationUIComponent>("HistoryAnimationUIComponent");
  registry.RegisterOnce<AnimationEventRelay>("AnimationEventRelay");
  registry.RegisterOnce<EndUIComponent>("EndUIComponent");
  registry.RegisterOnce<Dream2UIComponent>("Dream2UIComponent");
  registry.RegisterOnce<DeathUIComponent>("DeathUIComponent");
  // EndInfo is registered under its plain name, without the UIComponent ending that its neighbours
  // carry.
  registry.RegisterOnce<EndInfo>("EndInfo");
  registry.RegisterOnce<EndingCreditUIComponent>("EndingCreditUIComponent");
  registry.RegisterOnce<CreditUIComponent>("CreditUIComponent");
  registry.RegisterOnce<PrologueUIComponent>("PrologueUIComponent");
}

}  // namespace vask::ui
