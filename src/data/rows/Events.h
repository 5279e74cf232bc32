#pragma once
// A story event and the text that describes it.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Events : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Events"; }

  int32_t num{};
  int32_t informationCode{};  // text id

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("informationCode", row.informationCode);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
