/*
 * Carries one table row from a BinaryReader to Table::Route: Read has to fill it before Regist
 * gives it away.
 */
#pragma once
// A route of a chapter.
#include <cstdint>
#include <string_view>

#include "data/rows/BReader.h"

class Route : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Route"; }

  int32_t num{};
  int32_t chapter{};
  int32_t imageID{};  // picture id
  int32_t titleID{};  // text id

  // Row is a template parameter so that one column list serves const and mutable rows.
  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("chapter", row.chapter);
    v("imageID", row.imageID);
    v("titleID", row.titleID);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
