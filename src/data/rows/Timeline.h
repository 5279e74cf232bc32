/*
 * Holds one row of the Timeline table as five integers; Fields pairs each column name with its
 * member for a visitor, and Read hands the row to ReadRow to be filled.
 */
#pragma once
// One chapter entry of the timeline tab.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Timeline : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Timeline"; }

  int32_t num{};
  int32_t chapter{};
  int32_t titleID{};  // text id
  int32_t imageID{};  // picture id
  int32_t type{};

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("chapter", row.chapter);
    v("titleID", row.titleID);
    v("imageID", row.imageID);
    v("type", row.type);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
