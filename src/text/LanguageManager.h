#pragma once
// The languages the game offers and the settings drop-down that lists them.
#include <string>
#include <utility>
#include <vector>

#include "engine/store/DeviceInfo.h"
#include "text/Languages.h"

namespace Manager {

class LanguageManager {
 public:
  LanguageManager();

  const std::vector<vask::data::Languages> ENABLE_LANGUAGES = {vask::data::Languages::KOR,
                                                               vask::data::Languages::ENG,
                                                               vask::data::Languages::CNS};
  // Display name and whether the drop-down offers it; position = the Languages value.
  const std::vector<std::pair<std::string, bool>> usablelanguages = {
      {"한국어", true},        {"English", true},
      {"日本語", false},       {"繁体中文", false},
      {"Português(BR)", false}, {"Deutsche", false},
      {"français", false},     {"русский", false},
      {"español (Latinoamérica)", false}, {"bahasa Indonesia", false},
      {"ไทย", false},          {"Tiếng Việt", false},
      {"Türk", false},         {"简体中文", true},
  };
  // The names offered, in table order.
  std::vector<std::string> DropListLanguageNames;

  bool CheckEnableLanguages(vask::data::Languages lang) const;
  // The language of the name at drop-down position `myDropListIndex`; ENG for a name the table lacks. A
  // position outside the list is logged and also gives ENG.
  vask::data::Languages ConvertDropListIndexToLanguage(int myDropListIndex) const;
  // The drop-down position of `myLanguages`, -1 when it is not offered, 1 for a value outside 0 to 13.
  int GetDropListIndex(vask::data::Languages myLanguages) const;

  // The language the platform's system language maps to (every language without a column maps to ENG).
  static vask::data::Languages MapSystemLanguage(engine::SystemLanguage language);
  // The language of a first start on a device set to `language`: its mapping when enabled, otherwise KOR.
  vask::data::Languages StartupLanguage(engine::SystemLanguage language) const;
  // The same for the device's own language (engine::DeviceInfo, with its override for runs and tests).
  vask::data::Languages StartupLanguageFromDevice() const;

 private:
  void DoInitUILanguages();
};

}  // namespace Manager
