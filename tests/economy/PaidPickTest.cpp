// A paid reply is recorded with the position it moved to and charged once, whatever moment the game stops
// at; and only a charge that is due can stop a reply.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "config/Setting.h"
#include "data/Table.h"
#include "economy/PaidPick.h"
#include "economy/ReplyCost.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/store/SaveFile.h"
#include "state/DataManager.h"
#include "state/SaveKeys.h"
#include "support/SaveFolder.h"
#include "support/Services.h"

namespace {

using vask::economy::PaidPick;
using vask::economy::ReplyCost;
using vask::util::DataManager;

constexpr int kChoice = 60000300;    // a choice of chapter 6
constexpr int kNext = 60000310;      // where its reply leads

class PaidPickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-paidpick");
    ASSERT_FALSE(folder_.empty());
    DataManager::InitDefualtES3Setting();
    const std::pair<const char*, int> ints[] = {{"USER_TICKET_DEFAULT_AMOUNT", 5}, {"TICKET_DEFAULT_COST_AMOUNT", 0},
                                                {"TICKET_COST_FREE", 0},           {"TICKET_COST_ONE", 1},
                                                {"TICKET_COST_BASIC", 2},          {"TICKET_COST_PREMIUM", 3},
                                                {"TICKET_COST_DELUXE", 5},         {"NOTI_NEED_TICKET_AMOUNT", 2}};
    int num = 0;
    for (const auto& [key, value] : ints) {
      ::SettingValue row;
      row.num = ++num;
      row.key = key;
      row.intValue = value;
      Table::SettingValue().Add(std::move(row));
    }
    CoreSystem::Setting::Instance().Init();
    DataManager::SetId(kChoice);
  }
  void TearDown() override {
    testsupport::ResetServices();
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  // Picks reply 0 (PREMIUM, 3 tickets) as the choice cell does: the chat moves on, then the charge.
  bool Pick() {
    return ReplyCost::TryPay("3,0", 0, DataManager::Id(), nullptr, [] { DataManager::SetId(kNext); });
  }
  static int SavedPosition() {
    return engine::SaveFile::LoadInt(vask::util::SaveKeys::CHAT_ID, DataManager::AutoSavedGameDataFilePath, 0,
                                     DataManager::SaveSettings())
        .value;
  }
  // The process ends: what is in memory goes, the files stay.
  void Restart() {
    engine::SaveFile::CloseAll();
    engine::Preferences::ResetForTests(folder_ + "/preferences.json");
  }

  std::string folder_;
  engine::SceneTestScope scene_;
};

TEST_F(PaidPickTest, APaidPickLandsWithThePositionItMovedToAndIsChargedOnce) {
  ASSERT_TRUE(Pick());
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
  EXPECT_EQ(SavedPosition(), kNext);
  PaidPick::Mark mark;
  ASSERT_TRUE(PaidPick::ReadMark(mark));
  EXPECT_EQ(mark.choiceId, kChoice);
  EXPECT_EQ(mark.cost, 3);
  EXPECT_EQ(engine::Preferences::GetInt64(PaidPick::ChargedKey, 0), mark.serial);

  Restart();
  PaidPick::SettleOpenMark();  // the next start
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
}

TEST_F(PaidPickTest, AStopBetweenThePickAndItsChargeIsChargedAtTheNextStartAndOnlyThen) {
  // The preferences as they were before the pick's charge (the device's token is written before any mark).
  engine::Preferences::SetInt64(PaidPick::OwnerKey, 777);
  engine::Preferences::SetInt(DataManager::UserTicketAmountKey, 5);
  engine::Preferences::Save();
  const std::string prefs = folder_ + "/preferences.json";
  std::filesystem::copy_file(prefs, prefs + ".before");
  ASSERT_TRUE(Pick());
  std::filesystem::copy_file(prefs + ".before", prefs, std::filesystem::copy_options::overwrite_existing);
  Restart();
  EXPECT_EQ(DataManager::GetTicketAmount(), 5);
  EXPECT_EQ(SavedPosition(), kNext);  // the story went on: the reply cannot be picked again for free

  PaidPick::SettleOpenMark();
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
  Restart();
  PaidPick::SettleOpenMark();
  PaidPick::SettleOpenMark();
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
}

TEST_F(PaidPickTest, EveryPickOfAReplyIsAChargeOfItsOwnAndAMarkFromElsewhereIsNeverCharged) {
  engine::Preferences::SetInt(DataManager::UserTicketAmountKey, 9);
  ASSERT_TRUE(Pick());
  DataManager::SetId(kChoice);  // the same choice again, later (a checkpoint restart)
  ASSERT_TRUE(Pick());
  EXPECT_EQ(DataManager::GetTicketAmount(), 3);

  // A save copied in from another device carries a mark this device never charged.
  engine::SaveFile::SaveString(PaidPick::MarkKey, "99,60000300,0,3,12345", DataManager::AutoSavedGameDataFilePath,
                               DataManager::SaveSettings());
  PaidPick::SettleOpenMark();
  EXPECT_EQ(DataManager::GetTicketAmount(), 3);
  engine::SaveFile::SaveString(PaidPick::MarkKey, "garbage", DataManager::AutoSavedGameDataFilePath,
                               DataManager::SaveSettings());
  engine::LogCapture log;
  PaidPick::SettleOpenMark();
  EXPECT_TRUE(log.Contains("cannot be read"));
  EXPECT_EQ(DataManager::GetTicketAmount(), 3);
}

struct RuleCase {
  const char* name;
  int chapter;
  const char* costs;
  int balance;
  bool goesOn;
  int balanceAfter;
};

TEST_F(PaidPickTest, OnlyACostThatIsDueCanStopAReply) {
  const RuleCase cases[] = {
      {"chapter 2, short of tickets: free there", 2, "3", 0, true, 0},
      {"chapter 6, a free reply at 0 tickets", 6, "0", 0, true, 0},
      {"chapter 6, no list (the default cost is 0)", 6, "", 0, true, 0},
      {"chapter 6, short of tickets", 6, "3", 2, false, 2},
      {"chapter 6, enough", 6, "3", 3, true, 0},
  };
  for (const RuleCase& c : cases) {
    SCOPED_TRACE(c.name);
    engine::Preferences::SetInt(DataManager::UserTicketAmountKey, c.balance);
    const int id = c.chapter * 10000000 + 300;
    DataManager::SetId(id);
    bool movedOn = false;
    EXPECT_EQ(ReplyCost::TryPay(c.costs, 0, id, nullptr, [&movedOn] { movedOn = true; }), c.goesOn);
    EXPECT_EQ(movedOn, c.goesOn);
    EXPECT_EQ(DataManager::GetTicketAmount(), c.balanceAfter);
  }
}

}  // namespace
