/*
 * Translates between Languages values, positions in usablelanguages and positions in the
 * drop-down. The constructor filters the table into DropListLanguageNames, and the two conversion
 * methods join the lists by display name, so the names have to be unique. The start-up choice is
 * separate: it maps the system language and then checks it against ENABLE_LANGUAGES, not against
 * the flags in the table.
 */
#include "text/LanguageManager.h"

#include <algorithm>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace Manager {

using vask::data::Languages;

LanguageManager::LanguageManager() { DoInitUILanguages(); }

void LanguageManager::DoInitUILanguages() {
  // With the flags as they stand, the list holds the names of KOR, ENG and CNS at positions 0, 1
  // and 2.
  DropListLanguageNames.clear();
  for (const auto& [name, offered] : usablelanguages) {
    if (offered) DropListLanguageNames.push_back(name);
  }
}

bool LanguageManager::CheckEnableLanguages(Languages lang) const {
  return std::find(ENABLE_LANGUAGES.begin(), ENABLE_LANGUAGES.end(), lang) != ENABLE_LANGUAGES.end();
}

Languages LanguageManager::ConvertDropListIndexToLanguage(int myDropListIndex) const {
  if (myDropListIndex < 0 || myDropListIndex >= static_cast<int>(DropListLanguageNames.size())) {
    engine::LogError(engine::Format("Language drop-down position {0} is outside the {1} names offered",
                                    myDropListIndex, DropListLanguageNames.size()));
    return Languages::ENG;
  }
  const std::string& name = DropListLanguageNames[myDropListIndex];
  int found = -1;
  for (size_t i = 0; i < usablelanguages.size(); ++i) {
    if (usablelanguages[i].first == name) {
      found = static_cast<int>(i);
      break;
    }
  }
  // The table index is cast straight to Languages, so the table order must match the enum.
  // Drop-down position 2 holds the name at index 13 and gives CNS.
  const Languages result = found >= 0 ? static_cast<Languages>(found) : Languages::ENG;
  engine::LogError(engine::Format("{0} {1} {2} {3}", myDropListIndex, name, found, static_cast<int>(result)));
  return result;
}

int LanguageManager::GetDropListIndex(Languages myLanguages) const {
  const int value = static_cast<int>(myLanguages);
  // 13 is the last index of the table; the check keeps NONE and larger values from indexing
  // outside it.
  if (value < 0 || value > 13) return 1;
  const std::string& name = usablelanguages[value].first;
  for (int i = static_cast<int>(DropListLanguageNames.size()) - 1; i >= 0; --i) {
    if (DropListLanguageNames[i] == name) return i;
  }
  return -1;
}

Languages LanguageManager::MapSystemLanguage(engine::SystemLanguage language) {
  using engine::SystemLanguage;
  switch (language) {
    case SystemLanguage::Chinese: return Languages::CNT;
    case SystemLanguage::French: return Languages::FRE;
    case SystemLanguage::German: return Languages::GER;
    case SystemLanguage::Indonesian: return Languages::IDN;
    case SystemLanguage::Japanese: return Languages::JPN;
    case SystemLanguage::Korean: return Languages::KOR;
    case SystemLanguage::Russian: return Languages::RUS;
    case SystemLanguage::Thai: return Languages::THA;
    case SystemLanguage::Vietnamese: return Languages::VNM;
    case SystemLanguage::ChineseSimplified: return Languages::CNS;
    case SystemLanguage::ChineseTraditional: return Languages::CNT;
    default: return Languages::ENG;
  }
}

Languages LanguageManager::StartupLanguage(engine::SystemLanguage language) const {
  const Languages mapped = MapSystemLanguage(language);
  // A Japanese system maps to JPN, which is not enabled, and starts in KOR; a system language
  // without a case maps to ENG, which is enabled, and starts in ENG.
  return CheckEnableLanguages(mapped) ? mapped : Languages::KOR;
}

}  // namespace Manager
