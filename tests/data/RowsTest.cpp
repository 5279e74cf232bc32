// Byte layouts of the rows, the reader's refusals and the writer as its inverse.
#include <gtest/gtest.h>

#include <cstring>

#include "data/BinaryReader.h"
#include "data/BinaryWriter.h"
#include "data/TableTypes.h"
#include "data/rows/Tag.h"

namespace {

// Serialises one row into a fresh writer and moves the finished buffer out. The tests below
// compare these bytes to decide whether two rows are equal, so a field that WriteFields skipped
// would go unnoticed by those comparisons.
template <class Row>
std::vector<uint8_t> Bytes(const Row& row) {
  BinaryWriter w;
  WriteFields(row, w);
  return w.Take();
}

// The length prefix holds seven bits per byte, low bits first, with the top bit set while more
// follow. 200 is 0x48 plus 1 * 128, so it becomes 0xC8 (0x48 | 0x80) and 0x01, followed by 200
// text bytes: 202 in all.
TEST(BinaryWriter, StringOf200BytesHasTwoBytePrefix) {
  BinaryWriter w;
  w.Write(std::string(200, 'a'));
  ASSERT_EQ(w.Size(), 202u);
  EXPECT_EQ(w.Bytes()[0], 0xC8);
  EXPECT_EQ(w.Bytes()[1], 0x01);
  BinaryReader r(w.Bytes());
  std::string back;
  ASSERT_TRUE(r.Read(back));
  EXPECT_EQ(back, std::string(200, 'a'));
  EXPECT_EQ(r.Position(), 202u);
}

TEST(BinaryWriter, IntegersAreLittleEndian) {
  BinaryWriter w;
  w.Write(int32_t{-2});
  w.Write(uint32_t{0x01020304});
  w.Write(1.5f);
  w.Write(true);
  // -2 is 0xFFFFFFFE in two's complement, 1.5f is 0x3FC00000 in IEEE 754, and a bool takes one
  // byte.
  const std::vector<uint8_t> expected = {0xFE, 0xFF, 0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01,
                                         0x00, 0x00, 0xC0, 0x3F, 0x01};
  EXPECT_EQ(w.Bytes(), expected);
}

TEST(Rows, SizesOfMinimalRows) {
  // 20 * 4 bytes for the ints plus a four-byte zero count for each empty array: 80 + 12 = 92.
  EXPECT_EQ(Bytes(Checkpoint{}).size(), 92u);  // 20 ints and three empty arrays
  EXPECT_EQ(Bytes(ChatData{}).size(), 65u);
  // Four bytes for the number, then a single zero length byte for each empty text.
  EXPECT_EQ(Bytes(LanguageKOR{}).size(), 4u + 15u);
}

TEST(Rows, ChatDataRoundTrip) {
  ChatData row;
  row.num = 10000100;
  row.position = 2;
  row.type = 4;
  row.selectIndexRandom = true;
  // 4000000000 does not fit in int32_t, so it shows that successors come back unsigned.
  row.nextIndices = {10000110, 10000120, 4000000000u};
  row.command1 = 7;
  row.param1 = 10;
  row.value1 = "3,15";
  row.value4 = "한국어";
  row.delay = 0.75f;
  const auto bytes = Bytes(row);
  BinaryReader r(bytes);
  ChatData3 back;
  ASSERT_TRUE(back.Read(&r));
  EXPECT_EQ(r.Position(), bytes.size());
  // The cast makes Bytes deduce ChatData as its row type, so both sides are written through the
  // same field list.
  EXPECT_EQ(Bytes(static_cast<const ChatData&>(back)), bytes);
  EXPECT_EQ(back.Num(), 10000100);
  EXPECT_EQ(back.nextIndices[2], 4000000000u);
  EXPECT_EQ(back.value4, "한국어");
  EXPECT_FLOAT_EQ(back.delay, 0.75f);
}

// One row object reading row after row, as the parser does with a registrar: every field is replaced, texts
// by shorter or empty ones and successor lists by shorter ones included.
TEST(Rows, ReusedRowTakesEveryFieldOfTheNext) {
  auto make = [](int32_t num, std::initializer_list<uint32_t> next, std::string value1, std::string value4) {
    ChatData row;
    row.num = num;
    row.nextIndices = next;
    row.value1 = std::move(value1);
    row.value4 = std::move(value4);
    // Neighbouring rows get different delays (1 to 5 here), so a value left over from the previous
    // row would show.
    row.delay = static_cast<float>(num % 7);
    return row;
  };
  const ChatData rows[] = {
      make(1, {1, 2, 3, 4, 5, 6, 7, 8, 9}, std::string(300, 'x'), "한국어"),  // successors past the inline four
      make(2, {}, "", ""),
      make(3, {10, 20, 30, 40}, std::string(127, 'a'), std::string(128, 'b')),  // both sides of a one-byte length
      make(4, {5}, "3,15", std::string(20000, 'z')),                            // a three-byte length
      make(5, {}, "", ""),
  };
  BinaryWriter w;
  // The rows lie back to back with no separator, so each Read has to stop exactly where the next
  // row begins.
  for (const ChatData& row : rows) WriteFields(row, w);
  BinaryReader r(w.Bytes());
  ChatData3 back;
  for (const ChatData& row : rows) {
    SCOPED_TRACE(row.num);
    ASSERT_TRUE(back.Read(&r));
    EXPECT_EQ(Bytes(static_cast<const ChatData&>(back)), Bytes(row));
    EXPECT_EQ(back.nextIndices, row.nextIndices);
    EXPECT_EQ(back.value1, row.value1);
  }
  EXPECT_EQ(r.Position(), w.Size());
  // Running out of bytes between rows also returns false, but Ok() stays true. That is how a
  // caller tells the end of the data from a broken row.
  EXPECT_FALSE(back.Read(&r));
  EXPECT_TRUE(r.Ok());
}

TEST(Rows, BaseReadNeedsAReaderWithBytes) {
  BReader base;
  EXPECT_FALSE(base.Read(nullptr));
  BinaryReader empty;
  EXPECT_FALSE(base.Read(&empty));
  const uint8_t one[] = {0};
  BinaryReader some(one, 1);
  EXPECT_TRUE(base.Read(&some));
  EXPECT_TRUE(base.Regist());
  EXPECT_EQ(base.NUM(), 0);
  Tag tag;
  tag.Num = 5;
  EXPECT_TRUE(tag.Regist());
  EXPECT_EQ(tag.NUM(), 5);
}

TEST(Rows, FamilyNames) {
  EXPECT_EQ(ChatData1::TableName(), "ChatData1");
  EXPECT_EQ(ChatData16::TableName(), "ChatData16");
  EXPECT_EQ(Chat1KOR::TableName(), "Chat1KOR");
  EXPECT_EQ(Chat12KOR::TableName(), "Chat12KOR");
  EXPECT_EQ(LanguageKOR::TableName(), "LanguageKOR");
  static_assert(std::is_base_of_v<Chat1KOR, Chat2KOR> && std::is_base_of_v<ChatLanguage, Chat1KOR>);
  static_assert(std::is_base_of_v<ChatData, ChatData7> && std::is_base_of_v<Language, LanguageKOR>);
  std::vector<std::string> names;
  // The lambda takes no argument, only a type, so ForEachTableType has to call it with an explicit
  // template argument. Names are collected in visiting order, which the front and back checks rely
  // on.
  ForEachTableType([&names]<class T>() { names.emplace_back(T::TableName()); });
  // The shared tables, then the sixteen chapters' and the developer chapter's (99) two tables.
  EXPECT_EQ(names.size(), 15u + 17u + 17u);
  EXPECT_EQ(names.front(), "Achievement");
  EXPECT_EQ(names.back(), "Chat99KOR");
}

TEST(Rows, FieldNamesInFileOrder) {
  const std::vector<std::string> expected = {"num", "key", "intValue", "floatValue", "stringValue"};
  EXPECT_EQ(FieldNames<SettingValue>(), expected);
  EXPECT_EQ(FieldNames<ChatData>().size(), 20u);
  EXPECT_EQ(FieldNames<Chat5KOR>().back(), "cns");
}

// Bytes that the reader must refuse: where it stops, why, and which field it was reading.
struct BrokenCase {
  const char* what;
  std::vector<uint8_t> bytes;
  // Where the failing field starts, not where the bytes ran out: an int cut after two of its bytes
  // at offset 4 reports 4, not 6.
  size_t errorOffset;
  const char* field;
  // Only a part of the message; the tests search for it inside Error().
  const char* reason;
};

std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}
// A whole little-endian int32 of value 1, used to fill the fields before the broken one or as
// bytes after it.
const std::vector<uint8_t> kInt = {1, 0, 0, 0};

// An array is a four-byte count followed by its elements, and the count is checked against the
// bytes left. 0x40000000 elements of four bytes make 2^32 bytes, which would wrap to 0 in 32-bit
// arithmetic. In the last case two elements need 8 bytes and only 6 remain.
TEST(BinaryReader, RefusesBrokenNotificationRows) {
  // Notification: num, iconCode, contentCodes int32[].
  const BrokenCase cases[] = {
      {"cut inside an int", Cat({kInt, {7, 0}}), 4, "iconCode", "file ends inside the row"},
      {"negative count", Cat({kInt, kInt, {0xFF, 0xFF, 0xFF, 0xFF}}), 8, "contentCodes", "negative array count -1"},
      {"count past the end", Cat({kInt, kInt, {0x00, 0x00, 0x00, 0x40}, kInt}), 8, "contentCodes",
       "array count 1073741824 is larger than the bytes left (4)"},
      {"count one too many", Cat({kInt, kInt, {2, 0, 0, 0}, kInt, {9, 9}}), 8, "contentCodes",
       "array count 2 is larger than the bytes left (6)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryReader r(c.bytes);
    Notification row;
    EXPECT_FALSE(row.Read(&r));
    EXPECT_FALSE(r.Ok());
    EXPECT_EQ(r.ErrorOffset(), c.errorOffset);
    ASSERT_NE(r.ErrorField(), nullptr);
    EXPECT_STREQ(r.ErrorField(), c.field);
    EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
    int32_t more;
    // In the case with count 1073741824 a whole int still follows, so this read would succeed if
    // the failure were not remembered.
    EXPECT_FALSE(r.Read(more));  // a failed reader stays failed
  }
}

// Five prefix bytes carry up to 35 bits. FF FF FF FF 07 gives 28 one bits plus 7 << 28, exactly
// 2147483647, so it is refused for running past the end. With 0F last the value is 4294967295 and
// the prefix itself is refused. All errors point to offset 8, where the prefix starts.
TEST(BinaryReader, RefusesBrokenStrings) {
  // Credit: num, type, content string.
  const BrokenCase cases[] = {
      {"length past the end", Cat({kInt, kInt, {5, 'a', 'b'}}), 8, "content", "string length 5 runs past the end (2 bytes left)"},
      {"huge length", Cat({kInt, kInt, {0xFF, 0xFF, 0xFF, 0xFF, 0x07}}), 8, "content", "string length 2147483647"},
      {"prefix too long", Cat({kInt, kInt, {0x80, 0x80, 0x80, 0x80, 0x80, 0x01}}), 8, "content", "longer than 5 bytes"},
      {"prefix above int32", Cat({kInt, kInt, {0xFF, 0xFF, 0xFF, 0xFF, 0x0F}}), 8, "content", "above 2147483647"},
      {"prefix cut off", Cat({kInt, kInt, {0x80}}), 8, "content", "file ends inside a string length"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    BinaryReader r(c.bytes);
    Credit row;
    EXPECT_FALSE(row.Read(&r));
    EXPECT_EQ(r.ErrorOffset(), c.errorOffset);
    ASSERT_NE(r.ErrorField(), nullptr);
    EXPECT_STREQ(r.ErrorField(), c.field);
    EXPECT_NE(r.Error().find(c.reason), std::string::npos) << r.Error();
  }
}

TEST(BinaryReader, FiveBytePrefixWithinRangeIsAccepted) {
  // Inside a row too, where the row reader takes the length itself.
  const std::vector<uint8_t> row = Cat({kInt, kInt, {0x80, 0x80, 0x80, 0x80, 0x00}, kInt});
  BinaryReader rows(row);
  Credit credit;
  // Starts non-empty so that reading an empty text has to overwrite it.
  credit.content = "x";
  ASSERT_TRUE(credit.Read(&rows));
  EXPECT_EQ(credit.content, "");
  // 4 + 4 + 5 bytes; the trailing int stays unread, so the padded prefix is consumed in full and
  // nothing after it.
  EXPECT_EQ(rows.Position(), 13u);

  // 0x80 0x80 0x80 0x80 0x00 is a padded zero: an empty text, five bytes long.
  const std::vector<uint8_t> bytes = {0x80, 0x80, 0x80, 0x80, 0x00};
  BinaryReader r(bytes);
  std::string s = "x";
  ASSERT_TRUE(r.Read(s));
  EXPECT_EQ(s, "");
  EXPECT_EQ(r.Position(), 5u);
}

}  // namespace
