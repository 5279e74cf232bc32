#include "shell/kit/KitComponents.h"

#include "shell/kit/Button.h"
#include "shell/kit/ButtonAlphaFadeEffect.h"
#include "shell/kit/NotificationUtility.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "shell/kit/RegisterOnce.h"
#include "shell/kit/SafeAreaComponent.h"
#include "shell/kit/TransitionComponent.h"

namespace vask::ui {

void RegisterShellKitComponents() {
  RegisterOnce<UIExtension::Button>("vask.UIExtension.Button");
  RegisterOnce<UIExtension::ButtonAlphaFadeEffect>("ButtonAlphaFadeEffect");
  RegisterOnce<SafeAreaComponent>("SafeAreaComponent");
  RegisterOnce<UIExtension::PopupMessage>("PopupMessage");
  RegisterOnce<UIExtension::PopupMessageUtility>("PopupMessageUtility");
  RegisterOnce<util::NotificationUtility>("NotificationUtility");
  RegisterOnce<util::TransitionComponent>("TransitionComponent");
}

}  // namespace vask::ui
