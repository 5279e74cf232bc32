#pragma once
// One interface text in every language, registered in Table::Language (file LanguageKOR).
#include <string_view>

#include "data/rows/LocalizedRow.h"

class Language : public LocalizedRow {
 public:
  static constexpr std::string_view TableName() { return "Language"; }
  bool Regist() override;
};
