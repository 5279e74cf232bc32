#pragma once
// A picture id and the resource path of its sprite.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class SourceList : public BReader {
 public:
  static constexpr std::string_view TableName() { return "SourceList"; }

  int32_t Num{};
  std::string Image{};  // e.g. "Images/error"; only the part after the last "/" finds the sprite

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("Num", row.Num);
    v("Image", row.Image);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return Num; }
};
