#include "shell/ShellComponents.h"

#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeComponents.h"
#include "collections/CollectionsComponents.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "shell/kit/KitComponents.h"
#include "shell/kit/RegisterOnce.h"
#include "media/GlobalSoundComponent.h"
#include "media/MovieManager.h"
#include "shell/GameUIComponent.h"
#include "shell/SettingUIComponent.h"
#include "timeline/TimelineComponents.h"

namespace vask::ui {
void RegisterShellComponents() {
  RegisterOnce<GameUIComponent>("GameUIComponent");
  InstallShellKit();
  RegisterOnce<SettingUIComponent>("SettingUIComponent");
  RegisterOnce<StoreUIComponent>("StoreUIComponent");
  RegisterOnce<UIExtension::IAPProductButton>("IAPProductButton");
  RegisterOnce<UIExtension::StoreButton>("StoreButton");
  RegisterOnce<util::GlobalSoundComponent>("GlobalSoundComponent");
  RegisterOnce<media::MovieManager>("MovieManager");
  RegisterCollectionsComponents();
  RegisterTimelineComponents();
  RegisterOnce<ChatUIComponent>("ChatUIComponent");
  RegisterOutcomeComponents();
}

}  // namespace vask::ui
