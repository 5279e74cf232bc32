#pragma once
// A prologue card: title, subtitle, picture and music.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class Prologue : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Prologue"; }

  int32_t num{};
  int32_t titleCode{};  // text id
  int32_t subtitleCode{};  // text id
  int32_t imageCode{};  // picture id
  std::string bgm{};  // audio id

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("titleCode", row.titleCode);
    v("subtitleCode", row.subtitleCode);
    v("imageCode", row.imageCode);
    v("bgm", row.bgm);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
