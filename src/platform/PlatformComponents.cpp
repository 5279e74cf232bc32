#include "platform/PlatformComponents.h"

#include "platform/TapLogInComponent.h"
#include "shell/kit/RegisterOnce.h"

namespace vask::plugin {

void RegisterPlatformComponents() { vask::ui::RegisterOnce<TapLogInComponent>("TapLogInComponent"); }

}  // namespace vask::plugin
