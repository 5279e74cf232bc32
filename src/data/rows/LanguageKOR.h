#pragma once
// The file of the interface texts; its rows are Language rows.
#include <string_view>

#include "data/rows/Language.h"

class LanguageKOR : public Language {
 public:
  static constexpr std::string_view TableName() { return "LanguageKOR"; }
};
