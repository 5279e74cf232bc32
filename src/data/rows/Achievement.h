#pragma once
// One achievement: its pictures and the texts of its title, description and hint.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Achievement : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Achievement"; }

  int32_t num{};
  int32_t imageCode{};  // picture id of the detail popup; 0 for none
  int32_t informationCode{};  // text id of the title
  int32_t exclusiveThumbnail{};  // picture id of the list thumbnail once unlocked
  int32_t discriptionCode{};  // text id of the description
  int32_t HintCode{};  // text id of the hint shown while locked

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("imageCode", row.imageCode);
    v("informationCode", row.informationCode);
    v("exclusiveThumbnail", row.exclusiveThumbnail);
    v("discriptionCode", row.discriptionCode);
    v("HintCode", row.HintCode);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
