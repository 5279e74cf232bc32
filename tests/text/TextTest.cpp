// Column choice of the text lookups, the start-up language from the device, the language drop-down.
#include <gtest/gtest.h>

#include "data/Table.h"
#include "data/TableParser.h"
#include "data/TableTypes.h"
#include "engine/base/Log.h"
#include "text/LanguageManager.h"
#include "text/StringTable.h"

using Manager::LanguageManager;
using Manager::StringTable;
using vask::data::Languages;

namespace {

// Fills any row type that has these fields. Each column gets its own text, and content starts as
// "reference", so a lookup that takes the wrong column, or leaves content as it was, fails the
// comparison.
template <class Row>
Row Localized(int32_t num, const char* kor, const char* eng, const char* cns) {
  Row row;
  row.num = num;
  row.content = "reference";
  row.kor = kor;
  row.eng = eng;
  row.cns = cns;
  row.jpn = "jpn";
  return row;
}

class StringTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tables are shared by the whole process, so rows left by another test have to go before
    // these are added.
    Table::ResetForTests();
    // The rows take the path of real data, written to bytes and parsed back, instead of being
    // added directly. Each row type has its own writer and reader, because ParseRows is told one
    // type for the reader it gets.
    BinaryWriter w;
    WriteFields(Localized<LanguageKOR>(11, "설정", "Settings", "设置"), w);
    BinaryReader r(w.Bytes());
    ParseRows<LanguageKOR>(r);
    BinaryWriter c;
    WriteFields(Localized<Chat1KOR>(10000100, "안녕", "Hello", "你好"), c);
    BinaryReader rc(c.Bytes());
    ParseRows<Chat1KOR>(rc);
  }
  void TearDown() override {
    Table::ResetForTests();
    // The source is static too, and clearing the tables does not clear it.
    StringTable::SetLanguageSource({});
  }
  StringTable table;
};

TEST_F(StringTableTest, LangPicksTheColumnOfTheCurrentLanguage) {
  const std::pair<Languages, const char*> cases[] = {
      {Languages::KOR, "설정"}, {Languages::ENG, "Settings"}, {Languages::CNS, "设置"}, {Languages::JPN, "jpn"}};
  for (auto [lang, text] : cases) {
    StringTable::SetLanguageSource([lang] { return lang; });
    // Without a language argument Lang asks the source. The picked column comes back in content,
    // where the row itself held "reference".
    EXPECT_EQ(table.Lang(11).content, text);
  }
}

TEST_F(StringTableTest, LangWithoutALanguageLogsAndUsesEnglish) {
  engine::LogCapture log;
  StringTable::SetLanguageSource([] { return Languages::NONE; });
  EXPECT_EQ(table.Lang(11).content, "Settings");
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Language code -1 is None !!!!"));
  // A language passed in takes the place of the source. 40 is no usable language, so the lookup
  // falls back to the English column and logs the number it was given, as it did with -1 for NONE.
  EXPECT_EQ(table.Lang(11, static_cast<Languages>(40)).content, "Settings");
  EXPECT_TRUE(log.Contains("Language code 40 is None !!!!"));
}

TEST_F(StringTableTest, MissingInterfaceTextIsEmptyWithoutLog) {
  engine::LogCapture log;
  // An absent interface row gives empty text, while an absent chat row gives a visible placeholder
  // with its id (see the chat test below).
  EXPECT_EQ(table.Lang(999, Languages::KOR).content, "");
  EXPECT_EQ(log.Lines().size(), 0u);
}

TEST_F(StringTableTest, ChatLangPlaceholderAndEnglishFallback) {
  engine::LogCapture log;
  EXPECT_EQ(table.ChatLang(10000100, Languages::CNS).content, "你好");
  // The chat lookup falls back to English as Lang does, but silently: the empty log checked below
  // covers this call as well.
  EXPECT_EQ(table.ChatLang(10000100, Languages::NONE).content, "Hello");
  EXPECT_EQ(table.ChatLang(10000110, Languages::KOR).content, "id:10000110 / Not Contain in Table.ChatLanguage!!");
  EXPECT_EQ(log.Lines().size(), 0u);
  // GetChatData reads a different table from ChatLang. The id has a text row but no ChatData row
  // yet, so the result is null until one is added, and callers must check it.
  EXPECT_EQ(table.GetChatData(10000100), nullptr);
  ChatData row;
  row.num = 10000100;
  Table::ChatData().Add(row);
  ASSERT_NE(table.GetChatData(10000100), nullptr);
  EXPECT_EQ(table.GetChatData(10000100)->Num(), 10000100);
}

TEST(LanguageManagerTest, StartupLanguageFromTheDevice) {
  using engine::SystemLanguage;
  LanguageManager m;
  const std::pair<SystemLanguage, Languages> cases[] = {
      {SystemLanguage::Spanish, Languages::ENG},         {SystemLanguage::German, Languages::KOR},
      {SystemLanguage::ChineseSimplified, Languages::CNS}, {SystemLanguage::Chinese, Languages::KOR},
      {SystemLanguage::ChineseTraditional, Languages::KOR}, {SystemLanguage::Korean, Languages::KOR},
      {SystemLanguage::English, Languages::ENG},         {SystemLanguage::Turkish, Languages::ENG},
      {SystemLanguage::Unknown, Languages::ENG},         {SystemLanguage::Japanese, Languages::KOR},
  };
  // Two steps decide the result: the device language is mapped to a game language, then one that
  // is not offered is replaced. German maps to GER, which is not offered, and starts in KOR;
  // Turkish starts in ENG.
  for (auto [device, expected] : cases) {
    SCOPED_TRACE(static_cast<int>(device));
    EXPECT_EQ(m.StartupLanguage(device), expected);
  }
  // The mapping step alone, before the replacement: Chinese without a script gives CNT here,
  // although the start-up language for it is KOR.
  EXPECT_EQ(LanguageManager::MapSystemLanguage(SystemLanguage::German), Languages::GER);
  EXPECT_EQ(LanguageManager::MapSystemLanguage(SystemLanguage::Chinese), Languages::CNT);
  EXPECT_EQ(LanguageManager::MapSystemLanguage(SystemLanguage::Portuguese), Languages::ENG);
}

TEST(LanguageManagerTest, StartupLanguageFromTheDeviceOverride) {
  LanguageManager m;
  const std::pair<const char*, Languages> cases[] = {
      {"es_MX.UTF-8", Languages::ENG}, {"de_DE", Languages::KOR}, {"zh_CN.UTF-8", Languages::CNS},
      {"zh", Languages::KOR}, {"ko_KR", Languages::KOR}, {"en_US:en", Languages::ENG},
  };
  // The locale text passes through the same choice. The region matters, since "zh_CN" gives CNS
  // but a bare "zh" gives KOR, while an encoding suffix or a list such as "en_US:en" does not get
  // in the way.
  for (auto [locale, expected] : cases) {
    engine::DeviceInfo::SetSystemLanguageOverride(std::string(locale));
    EXPECT_EQ(m.StartupLanguageFromDevice(), expected) << locale;
  }
  // The override is static, so it has to be taken back for later tests. EXPECT lets the loop run
  // on after a failed case, so this line is still reached.
  engine::DeviceInfo::SetSystemLanguageOverride(std::nullopt);
}

TEST(LanguageManagerTest, DropDownPositions) {
  LanguageManager m;
  EXPECT_EQ(m.DropListLanguageNames, (std::vector<std::string>{"한국어", "English", "简体中文"}));
  const std::pair<Languages, int> cases[] = {{Languages::KOR, 0}, {Languages::ENG, 1}, {Languages::CNS, 2},
                                             {Languages::JPN, -1}, {Languages::NONE, 1},
                                             {static_cast<Languages>(14), 1}};
  // Two kinds of misses differ: JPN is a known language without a place in the list and gives -1,
  // while NONE and the code 14 give 1, the place of English. A caller that uses the result as an
  // index must handle -1.
  for (auto [lang, index] : cases) EXPECT_EQ(m.GetDropListIndex(lang), index) << static_cast<int>(lang);
}

TEST(LanguageManagerTest, DropDownIndexToLanguage) {
  engine::LogCapture log;
  LanguageManager m;
  EXPECT_EQ(m.ConvertDropListIndexToLanguage(2), Languages::CNS);
  // A valid choice also writes a line at Error level, so such a line does not mean that the
  // conversion failed.
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "2 简体中文 13 13"));
  EXPECT_EQ(m.ConvertDropListIndexToLanguage(0), Languages::KOR);
  EXPECT_EQ(m.ConvertDropListIndexToLanguage(1), Languages::ENG);
  EXPECT_EQ(m.ConvertDropListIndexToLanguage(3), Languages::ENG);
  EXPECT_EQ(m.ConvertDropListIndexToLanguage(-1), Languages::ENG);
  // The valid places are 0 to 2. Both 3 and -1 fall back to English and log once each, which makes
  // 2; the three valid calls add nothing to this count.
  EXPECT_EQ(log.Count("outside the 3 names offered"), 2u);
  EXPECT_TRUE(m.CheckEnableLanguages(Languages::CNS));
  EXPECT_FALSE(m.CheckEnableLanguages(Languages::CNT));
}

}  // namespace
