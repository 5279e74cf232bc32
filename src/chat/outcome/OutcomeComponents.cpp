/*
 * Ties component names to their classes, so that the scene loader can create the popovers, the
 * outcome cards and their helpers.
 */
#include "chat/outcome/OutcomeComponents.h"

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
#include "shell/kit/RegisterOnce.h"

namespace vask::ui {

// Each string equals its class name and is what the loader looks up, so renaming a class needs
// care here. OutcomeCardUIComponent has no line of its own: it serves as a base, and its fields
// reach the loader through the derived classes.
void RegisterOutcomeComponents() {
  RegisterOnce<FocusedChatPopoverUIComponent>("FocusedChatPopoverUIComponent");
  RegisterOnce<MonologPopoverUIComponent>("MonologPopoverUIComponent");
  RegisterOnce<ImagePopoverUIComponent>("ImagePopoverUIComponent");
  RegisterOnce<AnimationPopoverUIComponent>("AnimationPopoverUIComponent");
  RegisterOnce<HistoryAnimationUIComponent>("HistoryAnimationUIComponent");
  RegisterOnce<AnimationEventRelay>("AnimationEventRelay");
  RegisterOnce<EndUIComponent>("EndUIComponent");
  RegisterOnce<Dream2UIComponent>("Dream2UIComponent");
  RegisterOnce<DeathUIComponent>("DeathUIComponent");
  // Needs its own entry because the endings in EndingCreditUIComponent::info are separate
  // components.
  RegisterOnce<EndInfo>("EndInfo");
  RegisterOnce<EndingCreditUIComponent>("EndingCreditUIComponent");
  RegisterOnce<CreditUIComponent>("CreditUIComponent");
  RegisterOnce<PrologueUIComponent>("PrologueUIComponent");
}

}  // namespace vask::ui
