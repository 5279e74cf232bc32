#pragma once
// The enumerator name of a language ("KOR", "ENG", "CNS"), used as the language code of table loads and in
// the names of per-language pictures; empty for a value outside the enumeration.
#include <string_view>

#include "text/Languages.h"

namespace core {

constexpr std::string_view LanguageName(vask::data::Languages language) {
  constexpr std::string_view names[] = {"KOR", "ENG", "JPN", "CNT", "PRT", "GER", "FRE",
                                        "RUS", "ESP", "IDN", "THA", "VNM", "TUR", "CNS"};
  const int index = static_cast<int>(language);
  if (language == vask::data::Languages::NONE) return "NONE";
  return index >= 0 && index < 14 ? names[index] : std::string_view();
}

}  // namespace core
