#pragma once
// One line of a character's profile.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Information : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Information"; }

  int32_t num{};
  int32_t content{};  // text id
  int32_t Character{};  // key of the Character the line belongs to
  int32_t type{};
  int32_t iconCode{};  // picture id

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("content", row.content);
    v("Character", row.Character);
    v("type", row.type);
    v("iconCode", row.iconCode);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
