// Parsing whole table files into the registry: end of file, duplicates, broken rows.
#include <gtest/gtest.h>

#include "data/Table.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Log.h"
#include "engine/base/TextLimits.h"

namespace {

// Builds small table files in memory with a BinaryWriter, parses them with ParseRows and checks
// the ParseResult, the rows left in the static registries of Table, and the log. The row type
// given to Parse sets the name in the log lines and leads to the registry, and several row types
// can share one registry. Registries and the stored hook outlive a test, so the fixture resets
// them around it; otherwise rows left by one test would count as duplicates in the next.
class TableParserTest : public ::testing::Test {
 protected:
  void SetUp() override { Table::ResetForTests(); }
  void TearDown() override {
    Table::ResetForTests();
    // The hook set in StoredHookSeesEachNewChatRowOnce captures a local vector by reference, so it
    // must be gone before another test stores a chat row.
    ChatData::SetStoredHook({});
  }
  // Rows are written back to back with no header or separator, so a file is just the sum of its
  // rows and zero bytes is a valid file.
  template <class Row>
  static void Add(BinaryWriter& w, const Row& row) {
    WriteFields(row, w);
  }
  static Events Ev(int32_t num, int32_t info) {
    Events e;
    e.num = num;
    e.informationCode = info;
    return e;
  }
  template <class T>
  static ParseResult Parse(const std::vector<uint8_t>& bytes) {
    BinaryReader r(bytes);
    return ParseRows<T>(r);
  }
  engine::LogCapture log;
};

TEST_F(TableParserTest, EmptyFileGivesNoRowsAndTheCompleteLine) {
  const auto result = Parse<Events>({});
  EXPECT_EQ(result.rows, 0u);
  EXPECT_EQ(Table::Events().Count(), 0u);
  // The Complete line gives the rows read and then the file's size in bytes.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Events Complete : 0, 0"));
}

TEST_F(TableParserTest, DuplicateKeyKeepsTheFirstRow) {
  BinaryWriter w;
  Add(w, Ev(5, 100));
  Add(w, Ev(6, 200));
  Add(w, Ev(5, 300));
  const auto result = Parse<Events>(w.Bytes());
  // The result counts rows read, not rows kept: three were read, but the second row with key 5 was
  // turned away, so the registry holds two.
  EXPECT_EQ(result.rows, 3u);
  ASSERT_EQ(Table::Events().Count(), 2u);
  EXPECT_EQ(Table::Events().Find(5)->informationCode, 100);
  EXPECT_EQ(log.Count(" : Aleady Exist ID : "), 1u);
  EXPECT_TRUE(log.Contains("Events : Aleady Exist ID : 5"));
  // An Events row is two four-byte integers, so three rows make 3 * 8 = 24 bytes.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Info, "Events Complete : 3, 24"));
}

TEST_F(TableParserTest, RowsKeepFileOrder) {
  BinaryWriter w;
  // The keys are out of numeric order on purpose: a registry that sorted by key would give 10, 20,
  // 30 and fail.
  for (int32_t key : {30, 10, 20}) Add(w, Ev(key, key));
  Parse<Events>(w.Bytes());
  std::vector<int32_t> keys;
  for (const auto& e : Table::Events()) keys.push_back(e.num);
  EXPECT_EQ(keys, (std::vector<int32_t>{30, 10, 20}));
}

TEST_F(TableParserTest, ReadingAgainWithoutClearingRejectsEveryRow) {
  BinaryWriter w;
  Add(w, Ev(1, 1));
  Add(w, Ev(2, 2));
  Parse<Events>(w.Bytes());
  Parse<Events>(w.Bytes());
  EXPECT_EQ(Table::Events().Count(), 2u);
  // Parsing adds to what the registry holds and does not clear it first, so keys 1 and 2 each log
  // one duplicate on the second pass.
  EXPECT_EQ(log.Count(" : Aleady Exist ID : "), 2u);
}

TEST_F(TableParserTest, ChatRowsPresentAlreadyAreSkippedSilently) {
  BinaryWriter w;
  ChatData a;
  a.num = 10000100;
  a.value1 = "first";
  Add(w, a);
  a.value1 = "second";
  Add(w, a);
  // Two passes over two rows with the same key offer the row four times; the first is kept and the
  // other three leave no duplicate line, unlike Events.
  Parse<ChatData1>(w.Bytes());
  Parse<ChatData1>(w.Bytes());
  ASSERT_EQ(Table::ChatData().Count(), 1u);
  EXPECT_EQ(Table::ChatData().Find(10000100)->value1, "first");
  EXPECT_EQ(log.Count("Aleady Exist"), 0u);
  EXPECT_TRUE(log.Contains("ChatData1 Complete : 2, "));
}

// The stored hook sees each row Table::ChatData takes, once and complete, whether it is parsed or registered.
TEST_F(TableParserTest, StoredHookSeesEachNewChatRowOnce) {
  std::vector<std::pair<int32_t, std::string>> seen;
  ChatData::SetStoredHook([&seen](const ChatData& row) {
    // The hook gets the stored row itself, not the parser's copy: the same address is already
    // found in the registry when the hook runs.
    EXPECT_EQ(Table::ChatData().Find(row.num), &row);
    seen.emplace_back(row.num, row.value1.str());
  });
  BinaryWriter w;
  for (auto [num, value] : {std::pair{7, "a"}, {8, "b"}, {7, "again"}}) {
    ChatData row;
    row.num = num;
    row.value1 = value;
    Add(w, row);
  }
  Parse<ChatData2>(w.Bytes());
  ChatData registered;
  registered.num = 9;
  EXPECT_TRUE(registered.Regist());
  ChatData present;
  present.num = 8;
  EXPECT_TRUE(present.Regist());  // a present chat id still counts as registered, and is not seen again
  const std::vector<std::pair<int32_t, std::string>> expected = {{7, "a"}, {8, "b"}, {9, ""}};
  // The third row repeats key 7, so "again" is missing here; 9 comes from Regist, which reaches
  // the same hook as parsing.
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(Table::ChatData().Count(), 3u);
}

TEST_F(TableParserTest, TextRowsOfEveryChapterFileGoToChatLanguage) {
  BinaryWriter w;
  Chat9KOR row;
  row.num = 90000100;
  row.eng = "hello";
  Add(w, row);
  Parse<Chat9KOR>(w.Bytes());
  ASSERT_NE(Table::ChatLanguage().Find(90000100), nullptr);
  EXPECT_EQ(Table::ChatLanguage().Find(90000100)->eng, "hello");
  LanguageKOR text;
  text.num = 3;
  BinaryWriter w2;
  Add(w2, text);
  Parse<LanguageKOR>(w2.Bytes());
  EXPECT_TRUE(Table::Language().ContainsKey(3));
  // The log names the row type that was parsed, LanguageKOR, although the row itself went into
  // Table::Language.
  EXPECT_TRUE(log.Contains("LanguageKOR Complete : 1, 19"));
}

TEST_F(TableParserTest, TruncatedFileKeepsTheRowsBeforeAndNamesThePlace) {
  BinaryWriter w;
  Notification n;
  n.num = 1;
  n.contentCodes = {4, 5};
  Add(w, n);
  n.num = 2;
  Add(w, n);
  auto bytes = w.Take();  // two rows of 20 bytes
  // 40 bytes become 37, which leaves the second row 17 of its 20 bytes.
  bytes.resize(bytes.size() - 3);
  const auto result = Parse<Notification>(bytes);
  EXPECT_TRUE(result.broken);
  EXPECT_EQ(result.rows, 1u);
  EXPECT_EQ(Table::Notification().Count(), 1u);
  // The second row starts at 20 and its array count at 28. The count takes four bytes, so 37 - 32
  // = 5 bytes are left, too few for two four-byte codes. The place named is where the field
  // starts, not where the bytes run out.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                           "Notification : row 1 at byte 20 is broken at byte 28 (field contentCodes): array count 2 "
                           "is larger than the bytes left (5)"));
  // The size given is that of the whole file, 37, even though reading stopped earlier.
  EXPECT_TRUE(log.Contains("Notification Complete : 1, 37"));
}

TEST_F(TableParserTest, ClearChatDataTablesEmptiesOnlyTheChapterRegistries) {
  ChatData c;
  c.num = 10000100;
  Table::ChatData().Add(c);
  ChatLanguage t;
  t.num = 10000100;
  Table::ChatLanguage().Add(t);
  Table::Events().Add(Ev(1, 1));
  // Taken before the clear, so the last check reads through a pointer to a row the registry no
  // longer finds.
  const ChatData* held = Table::ChatData().Find(10000100);
  Table::ClearChatDataTables();
  EXPECT_EQ(Table::ChatData().Find(10000100), nullptr);
  EXPECT_EQ(Table::ChatLanguage().Count(), 0u);
  EXPECT_EQ(Table::Events().Count(), 1u);
  EXPECT_EQ(held->num, 10000100);  // a row held across the chapter change is still readable
}

TEST_F(TableParserTest, ChatRowsKeepEveryFieldAndStopAtABrokenRow) {
  BinaryWriter w;
  ChatData a;
  a.num = 10000100;
  a.position = 2;
  a.selectIndexRandom = true;
  a.nextIndices = {10000110, 10000120};
  a.command1 = 7;
  a.value1 = "3,15";
  a.value4 = std::string(200, 'x');  // a length of two bytes
  a.delay = 1.5f;
  Add(w, a);
  const size_t firstRow = w.Bytes().size();
  ChatData b;
  b.num = 10000110;
  b.value2 = "bgm_theme_night";
  Add(w, b);
  auto bytes = w.Take();
  // Five four-byte fields and one single byte come before nextIndices, 21 bytes in all; two of the
  // count's four bytes follow. The error therefore names firstRow + 21.
  bytes.resize(firstRow + 5 * 4 + 1 + 2);  // the second row ends inside the count of nextIndices
  const auto result = Parse<ChatData3>(bytes);
  EXPECT_TRUE(result.broken);
  EXPECT_EQ(result.rows, 1u);
  ASSERT_EQ(Table::ChatData().Count(), 1u);
  const ChatData& row = *Table::ChatData().Find(10000100);
  // Writing the parsed row out again and comparing bytes covers all its fields at once, including
  // those left at their defaults.
  BinaryWriter again;
  WriteFields(row, again);
  EXPECT_EQ(again.Bytes(), std::vector<uint8_t>(bytes.begin(), bytes.begin() + firstRow));
  EXPECT_EQ(row.value4.size(), 200u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "ChatData3 : row 1 at byte " + std::to_string(firstRow) +
                                                        " is broken at byte " + std::to_string(firstRow + 21) +
                                                        " (field nextIndices): file ends inside the row"));
  EXPECT_TRUE(log.Contains("ChatData3 Complete : 1, " + std::to_string(bytes.size())));
}

// A text beyond what the game shows is cut once, as it is read, at a character boundary; the other columns
// and shorter texts stay as they are.
TEST_F(TableParserTest, TextsLongerThanTheGameShowsAreCutOnceWhenRead) {
  // The character takes three bytes in UTF-8, so the text ends at 1048578 bytes, the first
  // multiple of three not below 1 << 20.
  std::string hangul;
  while (hangul.size() < (1u << 20)) hangul += "가";
  BinaryWriter w;
  ChatLanguage message;
  message.num = 10000120;
  message.kor = hangul;
  // Exactly at the limit, so this column must stay whole and log nothing; the cns text below is
  // one byte over and loses that byte.
  message.eng = std::string(engine::kMaxTextBytes, 'e');
  Add(w, message);
  Language name;
  name.num = 7;
  name.cns = std::string(engine::kMaxTextBytes + 1, 'c');
  Parse<Chat1KOR>(w.Bytes());
  BinaryWriter names;
  Add(names, name);
  Parse<Language>(names.Bytes());

  const ChatLanguage& row = *Table::ChatLanguage().Find(10000120);
  // The limit is 4096 and 4096 % 3 is 1, so the cut falls at 4095 bytes, after 1365 whole
  // characters.
  EXPECT_EQ(row.kor.size(), engine::kMaxTextBytes - engine::kMaxTextBytes % 3);
  EXPECT_EQ(row.kor, hangul.substr(0, row.kor.size()));
  EXPECT_EQ(row.eng.size(), engine::kMaxTextBytes);
  EXPECT_EQ(Table::Language().Find(7)->cns, std::string(engine::kMaxTextBytes, 'c'));
  EXPECT_EQ(log.Count("bytes, cut to"), 2u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "id:10000120 / Table.ChatLanguage kor: a text of " + std::to_string(hangul.size()) +
                               " bytes, cut to " + std::to_string(row.kor.size())));
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "id:7 / Table.Language cns: a text of 4097 bytes, cut to 4096"));
}

}  // namespace
