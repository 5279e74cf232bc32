#pragma once
// An ending, death or dream: its subtitle, picture, music and where play resumes.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class End : public BReader {
 public:
  static constexpr std::string_view TableName() { return "End"; }

  int32_t num{};
  int32_t subtitleCode{};  // text id
  int32_t imageCode{};  // picture id
  int32_t resetID{};  // chat id at which play resumes
  std::string bgm{};  // audio id

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("subtitleCode", row.subtitleCode);
    v("imageCode", row.imageCode);
    v("resetID", row.resetID);
    v("bgm", row.bgm);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
