#pragma once
// A column description of the table sources; no file holds it and it registers nowhere.
#include <cstdint>
#include <string>
#include <string_view>

#include "data/rows/BReader.h"

class Tag : public BReader {
 public:
  static constexpr std::string_view TableName() { return "Tag"; }

  int32_t Num{};
  std::string Type{};
  std::string NodeType{};
  std::string Command{};
  std::string Parameter{};

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("Num", row.Num);
    v("Type", row.Type);
    v("NodeType", row.NodeType);
    v("Command", row.Command);
    v("Parameter", row.Parameter);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  bool Regist() override { return true; }
  int32_t NUM() const override { return Num; }
};
