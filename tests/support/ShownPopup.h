#pragma once
// The popup message the player sees on top (null when none shows).
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"

namespace testsupport {

inline vask::UIExtension::PopupMessage* ShownPopup() {
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  auto* popup = popups ? popups->CurrentPopup() : nullptr;
  return popup && popup->Owner()->ActiveSelf() ? popup : nullptr;
}

}  // namespace testsupport
