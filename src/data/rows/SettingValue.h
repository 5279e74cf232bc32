#pragma once
// One tunable value; every row carries an int, a float and a text, and the reader of the key picks one.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class SettingValue : public BReader {
 public:
  static constexpr std::string_view TableName() { return "SettingValue"; }

  int32_t num{};
  std::string key{};  // surrounding white space is ignored by the readers
  int32_t intValue{};
  float floatValue{};
  std::string stringValue{};

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("key", row.key);
    v("intValue", row.intValue);
    v("floatValue", row.floatValue);
    v("stringValue", row.stringValue);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override;
  int32_t NUM() const override { return num; }
};
