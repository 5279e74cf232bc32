#include "shell/ShellComponents.h"

#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeComponents.h"
#include "collections/CollectionsComponents.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "shell/RegisterOnce.h"
#include "media/GlobalSoundComponent.h"
#include "media/MovieManager.h"
#include "shell/Button.h"
#include "shell/ButtonAlphaFadeEffect.h"
#include "shell/GameUIComponent.h"
#include "shell/NotificationUtility.h"
#include "shell/PopupMessage.h"
#include "shell/PopupMessageUtility.h"
#include "shell/OverlayPanelUIComponent.h"
#include "shell/SafeAreaComponent.h"
#include "shell/SettingUIComponent.h"
#include "shell/TransitionComponent.h"
#include "timeline/TimelineComponents.h"

namespace vask::ui {
void RegisterShellComponents() {
  RegisterOnce<GameUIComponent>("GameUIComponent");
  RegisterOnce<UIExtension::Button>("vask.UIExtension.Button");
  RegisterOnce<UIExtension::ButtonAlphaFadeEffect>("ButtonAlphaFadeEffect");
  RegisterOnce<SafeAreaComponent>("SafeAreaComponent");
  RegisterOnce<UIExtension::PopupMessage>("PopupMessage");
  RegisterOnce<UIExtension::PopupMessageUtility>("PopupMessageUtility");
  RegisterOnce<util::NotificationUtility>("NotificationUtility");
  RegisterOnce<util::TransitionComponent>("TransitionComponent");
  RegisterOnce<SettingUIComponent>("SettingUIComponent");
  RegisterOnce<StoreUIComponent>("StoreUIComponent");
  RegisterOnce<UIExtension::StoreButton>("StoreButton");
  RegisterOnce<util::GlobalSoundComponent>("GlobalSoundComponent");
  RegisterOnce<media::MovieManager>("MovieManager");
  RegisterCollectionsComponents();
  RegisterTimelineComponents();
  RegisterOnce<ChatUIComponent>("ChatUIComponent");
  RegisterOutcomeComponents();
}

}  // namespace vask::ui
