#pragma once
// One chat-script row: a step of the conversation with its successors and four command slots. The files
// ChatData1 … ChatData16 (ChatDataChapter.h) hold these rows, one file per chapter.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "data/RowText.h"
#include "data/SmallArray.h"
#include "data/rows/BReader.h"

class ChatData : public BReader {
 public:
  static constexpr std::string_view TableName() { return "ChatData"; }

  int32_t num{};       // the chat id
  int32_t position{};  // 0 centre, 1 left, 2 right
  int32_t type{};      // TagManager::Table::Tag::NodeType
  int32_t thumbnail{};
  int32_t nameCode{};
  bool selectIndexRandom{};
  SmallArray<uint32_t, 4> nextIndices{};  // successors: up to four replies stay in the row
  int32_t command1{};
  int32_t param1{};
  RowText value1{};
  int32_t command2{};
  int32_t param2{};
  RowText value2{};
  int32_t command3{};
  int32_t param3{};
  RowText value3{};
  int32_t command4{};
  int32_t param4{};
  RowText value4{};
  float delay{};

  template <class Row, class V>
  static void Fields(Row& row, V&& v) {
    v("num", row.num);
    v("position", row.position);
    v("type", row.type);
    v("thumbnail", row.thumbnail);
    v("nameCode", row.nameCode);
    v("selectIndexRandom", row.selectIndexRandom);
    v("nextIndices", row.nextIndices);
    v("command1", row.command1);
    v("param1", row.param1);
    v("value1", row.value1);
    v("command2", row.command2);
    v("param2", row.param2);
    v("value2", row.value2);
    v("command3", row.command3);
    v("param3", row.param3);
    v("value3", row.value3);
    v("command4", row.command4);
    v("param4", row.param4);
    v("value4", row.value4);
    v("delay", row.delay);
  }

  bool Read(BinaryReader* reader) override { return ReadRow(*this, reader); }
  // Always true: a chat id that is present already is skipped silently by the registration target.
  bool Regist() override;
  int32_t NUM() const override { return num; }
  int32_t Num() const { return num; }

  // Called with each row that Table::ChatData takes (a new chat id): the story database indexes music and
  // pictures with it, while rows are read straight into their place.
  using StoredHook = std::function<void(const ChatData&)>;
  static void SetStoredHook(StoredHook hook);
  static const StoredHook& GetStoredHook();
};
