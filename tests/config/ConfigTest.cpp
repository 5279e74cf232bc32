// Settings by key, the derived constants and the developer switches.
#include <gtest/gtest.h>

#include "config/Define.h"
#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "data/TableParser.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

using CoreSystem::Setting;
using vask::global::Define;
using vask::global::GameSetting;
using vask::global::TICKET_COST;

namespace {

// The defaults let a test that needs only integers name three fields, as in {1, "MAX_GAME_SPEED",
// 4}.
struct Row {
  int32_t num;
  const char* key;
  int32_t intValue;
  float floatValue = 0.0f;
  const char* stringValue = "";
};

// Table, Setting and GameSetting keep their state in statics that outlive a test, so the fixture
// clears them on both sides of each one. A switch turned on in one test would otherwise change
// what the next one reads.
class ConfigTest : public ::testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }
  static void Reset() {
    Table::ResetForTests();
    Setting::ResetForTests();
    GameSetting::ResetForTests();
    engine::Resources::SetRoot(TL_SOURCE_DIR "/content/resources");
  }
  // Writes the rows as a settings file, parses it into the table and initialises the configuration.
  static void Load(std::initializer_list<Row> rows) {
    // One writer collects the fields of the rows back to back, so the tests go through the same
    // binary parsing as a table file instead of filling the table by hand.
    BinaryWriter w;
    for (const Row& r : rows) {
      SettingValue row;
      row.num = r.num;
      row.key = r.key;
      row.intValue = r.intValue;
      row.floatValue = r.floatValue;
      row.stringValue = r.stringValue;
      WriteFields(row, w);
    }
    BinaryReader reader(w.Bytes());
    ParseRows<SettingValue>(reader);
    // Init comes last because the settings are built from the rows that ParseRows has just put
    // into the table.
    Setting::Instance().Init();
  }
  // Constructed with the fixture, before the test body runs, so it also holds what Load logs, such
  // as the duplicate key warning.
  engine::LogCapture log;
};

TEST_F(ConfigTest, KeysAreTrimmedAndEveryValueIsKept) {
  Load({{1, "  MAX_GAME_SPEED \t", 7, 2.5f, "seven"}, {2, "TWITTER_URL", 0, 0.0f, "https://example.org/x"}});
  EXPECT_EQ(Setting::Instance().ToInt(Setting::MAX_GAME_SPEED), 7);
  EXPECT_FLOAT_EQ(Setting::Instance().ToFloat("MAX_GAME_SPEED"), 2.5f);
  EXPECT_EQ(Setting::Instance().ToString("MAX_GAME_SPEED"), "seven");
  EXPECT_EQ(Setting::Instance().ToString(Setting::TWITTER_URL), "https://example.org/x");
  EXPECT_EQ(Setting::Instance().Find("MAX_GAME_SPEED")->ToKey(), "MAX_GAME_SPEED");
  // Only the stored key is trimmed; a lookup takes its argument as given, so the padded spelling
  // finds nothing.
  EXPECT_FALSE(Setting::Instance().Contains("  MAX_GAME_SPEED \t"));
  // Zero also shows that the failed Contains above logs no missing key, unlike the To... reads.
  EXPECT_EQ(log.Count("Table.SettingValue"), 0u);
}

TEST_F(ConfigTest, AbsentKeyIsLoggedAndReadsAsNothing) {
  Load({{1, "DEFAULT_GAME_SPEED", 1, 1.0f, "x"}});
  EXPECT_EQ(Setting::Instance().ToInt("HISTORY_BEGIN_INDEX"), 0);
  EXPECT_FLOAT_EQ(Setting::Instance().ToFloat("HISTORY_BEGIN_INDEX"), 0.0f);
  EXPECT_EQ(Setting::Instance().ToString("HISTORY_BEGIN_INDEX"), "");
  // One line for each of the three reads above: a missing key is reported every time, not just
  // once.
  EXPECT_EQ(log.Count("Table.SettingValue has no key HISTORY_BEGIN_INDEX"), 3u);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Table.SettingValue has no key HISTORY_BEGIN_INDEX"));
}

TEST_F(ConfigTest, KeyPresentTwiceAfterTrimmingKeepsTheFirstRow) {
  // The leading space in row 2 disappears in trimming, so both rows claim the same key; 3 stays
  // and 9 is dropped.
  Load({{1, "NOTI_NEED_TICKET_AMOUNT", 3}, {2, " NOTI_NEED_TICKET_AMOUNT", 9}});
  EXPECT_EQ(Setting::Instance().ToInt(Setting::NOTI_NEED_TICKET_AMOUNT), 3);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Warning,
                           "Table.SettingValue : key NOTI_NEED_TICKET_AMOUNT of row 2 is present already"));
}

TEST_F(ConfigTest, CostByTypeReadsTheKeyOfItsName) {
  Load({{1, "TICKET_COST_FREE", 0}, {2, "TICKET_COST_ONE", 1}, {3, "TICKET_COST_BASIC", 2},
        {4, "TICKET_COST_PREMIUM", 5}, {5, "TICKET_COST_DELUXE", 8}});
  const std::pair<TICKET_COST, int> cases[] = {{TICKET_COST::FREE, 0}, {TICKET_COST::ONE, 1},
                                               {TICKET_COST::BASIC, 2}, {TICKET_COST::PREMIUM, 5},
                                               {TICKET_COST::DELUXE, 8}};
  for (auto [type, amount] : cases) EXPECT_EQ(Define::GetCostByType(type), amount);
  // An unknown type costs 0, the same as FREE here, so only the logged error tells the two apart.
  EXPECT_EQ(Define::GetCostByType(static_cast<TICKET_COST>(9)), 0);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "unknown cost type 9"));
}

TEST_F(ConfigTest, MaxGameSpeedFollowsSkipMode) {
  Load({{1, "MAX_GAME_SPEED", 4}});
  EXPECT_FALSE(GameSetting::Instance().SKIP_MODE);  // the shipped resource has every switch off
  EXPECT_EQ(Define::MAX_GAME_SPEED(), 4);
  // The limit is worked out on each call: the same loaded row gives 4 before this line and 50
  // after it.
  GameSetting::Instance().SKIP_MODE = true;
  EXPECT_EQ(Define::MAX_GAME_SPEED(), 50);
}

TEST_F(ConfigTest, AchievementIniIsTheSmallestAchievementKey) {
  Load({{1, "ACHIEVEMENT_BEGIN_INDEX", 100}});
  EXPECT_EQ(Define::ACHIEVEMENT_INI(), 100);  // no achievement rows: the settings value
  // The smallest key is added in the middle, so taking the first or the last row would fail.
  for (int32_t key : {2005, 2001, 2003}) {
    Achievement a;
    a.num = key;
    Table::Achievement().Add(a);
  }
  EXPECT_EQ(Define::ACHIEVEMENT_INI(), 2001);
}

TEST(GameSettingTest, ShippedResourceHasEverySwitchOff) {
  GameSetting s;
  // Switched on first, so that a load which leaves the field untouched cannot pass.
  s.SKIP_MODE = true;
  ASSERT_TRUE(s.LoadFile(TL_SOURCE_DIR "/content/resources/GameSettingData/GameSetting.json"));
  EXPECT_FALSE(s.ROUTE_ALL_UNLOCK || s.SKIP_MODE || s.Cheat_DebugLog_Mode || s.VERBOSE || s.FREE || s.PV);
}

TEST(GameSettingTest, BadValuesAreLoggedAndStayOff) {
  engine::LogCapture log;
  GameSetting s;
  // A number is not accepted as a switch, yet neither it nor the unknown key fails the load, and
  // the valid switch is still applied.
  EXPECT_TRUE(s.LoadJson(R"({"SKIP_MODE": 1, "ROUTE_ALL_UNLOCK": true, "other": 3})", "test"));
  EXPECT_FALSE(s.SKIP_MODE);
  EXPECT_TRUE(s.ROUTE_ALL_UNLOCK);
  EXPECT_TRUE(log.Contains("GameSetting : test : SKIP_MODE is not true or false"));
  GameSetting t;
  EXPECT_FALSE(t.LoadJson("[1,2", "broken"));
  EXPECT_TRUE(log.Contains("broken is not a JSON object"));
  GameSetting u;
  EXPECT_FALSE(u.LoadFile("/nonexistent/GameSetting.json"));
  EXPECT_FALSE(u.Cheat_DebugLog_Mode);
}

}  // namespace
