#pragma once
// One line of the credit roll.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class Credit : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Credit"; }

  int32_t num{};
  int32_t type{};  // text style: 0, 1 or 2; other values are not shown
  std::string content{};  // not localized

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("type", row.type);
    v("content", row.content);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
