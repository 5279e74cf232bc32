// Kept apart so that only a caller of StartupLanguageFromDevice needs the device layer.
#include "engine/store/DeviceInfo.h"
#include "text/LanguageManager.h"

namespace Manager {

vask::data::Languages LanguageManager::StartupLanguageFromDevice() const {
  return StartupLanguage(engine::DeviceInfo::GetSystemLanguage());
}

}  // namespace Manager
