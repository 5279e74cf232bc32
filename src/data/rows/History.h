#pragma once
// A history entry: a picture or an animation with its texts.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class History : public BReader {
 public:
  static constexpr std::string_view TableName() { return "History"; }

  int32_t num{};
  int32_t type{};  // 1 has an animation, other values a still picture
  int32_t thumnail{};  // picture id of the list thumbnail
  int32_t imageCode{};  // picture id of the detail picture
  int32_t informationCode{};  // text id
  int32_t titleCode{};  // text id
  int32_t hintCode{};  // text id of the hint shown while locked
  std::string animation{};  // played for type 1

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("type", row.type);
    v("thumnail", row.thumnail);
    v("imageCode", row.imageCode);
    v("informationCode", row.informationCode);
    v("titleCode", row.titleCode);
    v("hintCode", row.hintCode);
    v("animation", row.animation);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
