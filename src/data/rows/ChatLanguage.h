#pragma once
// The text of one chat row in every language, keyed by the chat id it belongs to; registered in
// Table::ChatLanguage.
#include <string_view>

#include "data/rows/LocalizedRow.h"

template <class T>
class RowDictionary;

class ChatLanguage : public LocalizedRow {
 public:
  static constexpr std::string_view TableName() { return "ChatLanguage"; }
  bool Regist() override;
  // Regist into another registry than Table::ChatLanguage (a chapter parsed apart from the table).
  bool RegistInto(RowDictionary<ChatLanguage>& registry);
  int32_t Num() const { return num; }
};
