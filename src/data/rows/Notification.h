#pragma once
// A notification: its icon and texts (read and registered, not queried).
#include <cstdint>
#include <vector>
#include <string_view>

#include "data/rows/BReader.h"

class Notification : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Notification"; }

  int32_t num{};
  int32_t iconCode{};  // picture id
  std::vector<int32_t> contentCodes{};  // text ids

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("iconCode", row.iconCode);
    v("contentCodes", row.contentCodes);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
