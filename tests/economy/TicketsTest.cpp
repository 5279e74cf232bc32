// Tickets: the balance and its keys, the cost list of a reply, paying for a reply (popup, charge, chapters),
// the counter's swell and red pulse, and the day's advert record.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/Setting.h"
#include "data/Table.h"
#include "economy/ReplyCost.h"
#include "economy/RewardADCoolTime.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/KitComponents.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"
#include "support/Services.h"
#include "text/StringTable.h"

namespace {

using vask::economy::ReplyCost;
using vask::util::DataManager;

// Two kinds of test share this fixture. Those about balances, costs and the advert record need
// only the settings from SetUp(); those about popups or the counter also call BuildScreen(), after
// setting a balance first if the counter is to start with it.
class TicketTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saves and preferences of its own (the counter settles a paid pick from the save when it starts).
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-economy");
    ASSERT_FALSE(folder_.empty());
    // These amounts differ from the ones in the store test. A cost list names kinds, not amounts:
    // an entry of 2 means BASIC and costs 3 here, and 4 means DELUXE and costs 8. Below 5 tickets
    // the counter pulses red.
    Setting("USER_TICKET_DEFAULT_AMOUNT", 30);
    Setting("TICKET_DEFAULT_COST_AMOUNT", 1);
    Setting("TICKET_COST_FREE", 0);
    Setting("TICKET_COST_ONE", 1);
    Setting("TICKET_COST_BASIC", 3);
    Setting("TICKET_COST_PREMIUM", 5);
    Setting("TICKET_COST_DELUXE", 8);
    Setting("NOTI_NEED_TICKET_AMOUNT", 5);
    CoreSystem::Setting::Instance().Init();
  }
  void TearDown() override {
    testsupport::ResetServices();
    // Some tests install a clock that refers to a local variable of theirs. It is removed here,
    // since that variable is gone once the test body has returned.
    RewardADCoolTime::SetClockForTests({});
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }
  static void Setting(const std::string& key, int value) {
    // Static, so the numbers keep rising through all tests of the run and no two rows added here
    // share one.
    static int num = 0;
    ::SettingValue row;
    row.num = ++num;
    row.key = key;
    row.intValue = value;
    Table::SettingValue().Add(std::move(row));
  }
  static void SetBalance(int amount) { engine::Preferences::SetInt(DataManager::UserTicketAmountKey, amount); }

  // A popup layer and a ticket counter, as the game screen holds them.
  void BuildScreen() {
    vask::ui::InstallShellKit();
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    engine::GameObject* root = engine::GameObject::Create("PopUpRoot");
    root->SetTag("PopUpRoot");
    root->AddComponent<vask::UIExtension::PopupMessageUtility>();
    engine::GameObject* counter = engine::GameObject::Create("Counter");
    button_ = counter->AddComponent<vask::UIExtension::Button>();
    label_ = engine::GameObject::Create("Label", counter)->AddComponent<engine::Text>();
    // An own colour that is neither white nor red, so the tests can tell the label's normal look
    // from the pulse and from the white after a reward. It is set before the counter is
    // initialised, which takes it as the colour to go back to.
    label_->SetColor({0.9f, 0.9f, 0.6f, 1});
    button_->text = label_;
    counter_ = counter->AddComponent<vask::UIExtension::StoreButton>();
    counter_->Initialize();
    engine::GameObject* store = engine::GameObject::Create("Store");
    store_ = store->AddComponent<vask::ui::StoreUIComponent>();
    // The store is given no host here; the tests in this file look at the store and its popups,
    // not at focus reports.
    store_->Initialize(nullptr);
  }

  std::string folder_;
  engine::SceneTestScope scene_;
  vask::UIExtension::Button* button_ = nullptr;
  engine::Text* label_ = nullptr;
  vask::UIExtension::StoreButton* counter_ = nullptr;
  vask::ui::StoreUIComponent* store_ = nullptr;
};

TEST_F(TicketTest, TheFirstReadGivesTheStartingBalanceWithoutStoringIt) {
  EXPECT_EQ(DataManager::GetTicketAmount(), 30);
  // Reading must not write the default, so the key is still missing until the first change of the
  // balance.
  EXPECT_FALSE(engine::Preferences::HasKey(DataManager::UserTicketAmountKey));
  DataManager::AdjustTicketAmount(-3);
  // 30 - 3 = 27. The fallback of -1 cannot be mistaken for a balance, so a missing key would show
  // up.
  EXPECT_EQ(engine::Preferences::GetInt(DataManager::UserTicketAmountKey, -1), 27);
  // Saved at once: a fresh store reads it back from the file.
  engine::Preferences::ResetForTests(folder_ + "/preferences.json");
  EXPECT_EQ(DataManager::GetTicketAmount(), 27);
}

TEST_F(TicketTest, ABalanceNeverGoesBelowZero) {
  SetBalance(4);
  // 4 - 10 would be -6; the change stops at 0, and 0 is also what gets stored.
  DataManager::AdjustTicketAmount(-10);
  EXPECT_EQ(DataManager::GetTicketAmount(), 0);
  EXPECT_EQ(engine::Preferences::GetInt(DataManager::UserTicketAmountKey, -1), 0);
  // The largest int, then 5 more: plain addition would overflow. Both changes have to stop at
  // MaxTicketAmount.
  DataManager::AdjustTicketAmount(2147483647);
  DataManager::AdjustTicketAmount(5);
  EXPECT_EQ(DataManager::GetTicketAmount(), DataManager::MaxTicketAmount);  // no wrap past the top either
}

TEST_F(TicketTest, AStoredBalanceOutOfRangeIsBroughtBackAndLogged) {
  for (const int stored : {-5, 2147483647}) {
    SetBalance(stored);
    // A new capture for each stored value, so the warning for the first cannot satisfy the check
    // for the second.
    engine::LogCapture log;
    EXPECT_EQ(DataManager::GetTicketAmount(), stored < 0 ? 0 : DataManager::MaxTicketAmount) << stored;
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "out of range")) << stored;
  }
}

TEST_F(TicketTest, TheAgreementFlagIsStoredAtOnce) {
  EXPECT_FALSE(DataManager::TicketManagingAgreementState());
  DataManager::SetTicketManagingAgreementState(true);
  // Drops what is held in memory and reads the file, so the flag is found only if setting it also
  // saved it.
  engine::Preferences::ResetForTests(folder_ + "/preferences.json");
  EXPECT_TRUE(DataManager::TicketManagingAgreementState());
}

TEST_F(TicketTest, ACostListDropsPiecesThatAreNoNumbersAndFallsBackPerReply) {
  // The piece that is no number is dropped and the rest moves up, so the list is {2, 4} and the
  // reply at index 1 gets the 4. The reply at index 2 then has no entry, and there badge and
  // charge differ: the badge shows the free cost 0, while the charge is the default cost 1.
  const auto list = ReplyCost::CostList("2,x,4");
  ASSERT_TRUE(list.has_value());
  EXPECT_EQ(*list, (std::vector<int>{2, 4}));
  EXPECT_EQ(ReplyCost::BadgeCost(list, 0), 3);   // BASIC
  EXPECT_EQ(ReplyCost::BadgeCost(list, 1), 8);   // DELUXE
  EXPECT_EQ(ReplyCost::BadgeCost(list, 2), 0);   // FREE
  EXPECT_EQ(ReplyCost::ChargeCost(list, 0), 3);
  EXPECT_EQ(ReplyCost::ChargeCost(list, 1), 8);
  EXPECT_EQ(ReplyCost::ChargeCost(list, 2), 1);  // TICKET_DEFAULT_COST_AMOUNT

  // An empty text gives no list at all, which is not the same as a list without entries. Both cost
  // functions accept that and use the same fallbacks as for a missing entry.
  EXPECT_FALSE(ReplyCost::CostList("").has_value());
  EXPECT_EQ(ReplyCost::ChargeCost(ReplyCost::CostList(""), 0), 1);
  EXPECT_EQ(ReplyCost::BadgeCost(ReplyCost::CostList(""), 0), 0);
  // Blanks around a number are allowed. The empty piece, the fraction 2.5 and the lone sign are
  // dropped, which leaves 3 and 1.
  EXPECT_EQ(*ReplyCost::CostList(" 3 ,1,,2.5,-"), (std::vector<int>{3, 1}));
  // Whole numbers as every script value is read: one optional sign, blanks around.
  EXPECT_EQ(*ReplyCost::CostList("+-3,\t2\r\n,+4"), (std::vector<int>{2, 4}));
}

TEST_F(TicketTest, TheBadgeShowsOnlyACostFromChapterFiveOn) {
  struct Case { int cost; int chatId; bool visible; };
  // The chapter is the chat id divided by 10000000, so 40000100 is chapter 4 and 160000100 is
  // chapter 16. The last case would fail if only the first digit were read. The third has a late
  // enough chapter but costs nothing, so no badge is shown.
  const Case cases[] = {{3, 40000100, false}, {3, 50000100, true}, {0, 60000100, false}, {1, 160000100, true}};
  for (const Case& c : cases) EXPECT_EQ(ReplyCost::BadgeVisible(c.cost, c.chatId), c.visible) << c.chatId;
  EXPECT_EQ(ReplyCost::BadgeText(3), "-3");
}

TEST_F(TicketTest, TooFewTicketsForADueChargeOpenThePopupAndItsFirstButtonOpensTheStore) {
  BuildScreen();
  DataManager::SetTicketManagingAgreementState(true);
  for (int chapter : {5, 6}) {
    SCOPED_TRACE(chapter);
    // One short: an entry of 2 costs 3 tickets here.
    SetBalance(2);
    int enabled = 0;
    // The callback makes the replies usable again. It must not run while the popup is up, so the
    // count is checked after the button was pressed.
    EXPECT_FALSE(ReplyCost::TryPay("2", 0, chapter * 10000000 + 100, [&enabled] { ++enabled; }));
    EXPECT_EQ(DataManager::GetTicketAmount(), 2);  // nothing charged
    auto* popup = vask::UIExtension::PopupMessageUtility::Get()->CurrentPopup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(popup->Owner()->ActiveSelf());
    ASSERT_EQ(popup->buttons.size(), 2u);
    // One press does three things, each checked below: it runs the callback, closes this popup and
    // opens the store.
    popup->buttons[0]->OnProcessOnClick();
    EXPECT_EQ(enabled, 1);
    EXPECT_FALSE(popup->Owner()->ActiveSelf());
    EXPECT_TRUE(store_->IsOpen());
    engine::Runtime::StepFrames(30, 1.0 / 60);  // the slide
    // The second round needs the store shut, or its opening would prove nothing.
    store_->Close();
    engine::Runtime::StepFrames(30, 1.0 / 60);
    EXPECT_FALSE(store_->IsOpen());
  }
}

TEST_F(TicketTest, BeforeTheNoticeWasAcceptedThePopupsStoreButtonShowsTheNotice) {
  BuildScreen();
  SetBalance(0);
  // No callback is passed, and the popup's button has to cope with that when it is pressed.
  EXPECT_FALSE(ReplyCost::TryPay("2", 0, 60000100, nullptr));
  vask::UIExtension::PopupMessageUtility::Get()->CurrentPopup()->buttons[0]->OnProcessOnClick();
  // Fetched again after the press, because the notice has now taken the place of the first popup.
  auto* notice = vask::UIExtension::PopupMessageUtility::Get()->CurrentPopup();
  ASSERT_NE(notice, nullptr);
  EXPECT_TRUE(notice->Owner()->ActiveSelf());
  // No texts are loaded in this fixture, so the expectation is looked up in the string table under
  // the notice's number instead of being written out.
  EXPECT_EQ(notice->mainText->GetText(), Manager::StringTable().Lang(59).content);
  EXPECT_FALSE(store_->IsOpen());
}

TEST_F(TicketTest, TheSecondButtonOnlyMakesTheRepliesUsableAgain) {
  BuildScreen();
  SetBalance(0);
  int enabled = 0;
  // An empty cost list still costs the default of 1 from chapter 5 on, which 0 tickets cannot pay.
  EXPECT_FALSE(ReplyCost::TryPay("", 0, 70000100, [&enabled] { ++enabled; }));
  auto* popup = vask::UIExtension::PopupMessageUtility::Get()->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  popup->buttons[1]->OnProcessOnClick();
  EXPECT_EQ(enabled, 1);
  EXPECT_FALSE(store_->IsOpen());
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
}

TEST_F(TicketTest, TheBackKeyClosesThePopupAsItsButtonsDoAndTheRepliesComeBackOnce) {
  BuildScreen();
  SetBalance(0);
  int enabled = 0;
  EXPECT_FALSE(ReplyCost::TryPay("", 0, 70000100, [&enabled] { ++enabled; }));
  auto* popups = vask::UIExtension::PopupMessageUtility::Get();
  auto* popup = popups->CurrentPopup();
  ASSERT_NE(popup, nullptr);
  // Close() returns true when it closed a popup and false when there was none. The callback
  // belongs to the closing of the popup, so the second call leaves the count at 1.
  EXPECT_TRUE(popups->Close());
  EXPECT_EQ(enabled, 1);
  EXPECT_FALSE(popup->Owner()->ActiveSelf());
  EXPECT_FALSE(store_->IsOpen());
  EXPECT_FALSE(popups->Close());
  EXPECT_EQ(enabled, 1);
}

TEST_F(TicketTest, AnAffordableReplyIsFreeBeforeChapterFiveAndChargedWithTheSwellFromIt) {
  BuildScreen();
  SetBalance(5);
  // SetBalance() writes the preference only; this brings the label to 5 before the payment is
  // watched.
  counter_->UpdateUI(false);
  // In chapter 3 the reply goes through without a charge, although the same list costs 3 from
  // chapter 5 on.
  EXPECT_TRUE(ReplyCost::TryPay("2", 0, 30000100, nullptr));
  EXPECT_EQ(DataManager::GetTicketAmount(), 5);
  EXPECT_FALSE(counter_->Animating());

  EXPECT_TRUE(ReplyCost::TryPay("2", 0, 50000100, nullptr));
  // 5 - 3 = 2. The balance is charged at once, while the label waits for the swell.
  EXPECT_EQ(DataManager::GetTicketAmount(), 2);
  EXPECT_TRUE(counter_->Animating());
  EXPECT_EQ(label_->GetText(), "5");  // the label changes at the top of the swell
  // 6 × 0.02 = 0.12 seconds, about the top of the swell at 1.2 times the size. Another half second
  // brings the button back to its normal size.
  engine::Runtime::StepFrames(6, 0.02);
  EXPECT_NEAR(button_->Transform().LocalScale().x, 1.2f, 0.01f);
  EXPECT_EQ(label_->GetText(), "2");
  engine::Runtime::StepFrames(25, 0.02);
  EXPECT_FLOAT_EQ(button_->Transform().LocalScale().x, 1.0f);
  EXPECT_FALSE(counter_->Animating());
}

TEST_F(TicketTest, BelowTheThresholdTheLabelPulsesRedAndARewardTurnsItWhite) {
  BuildScreen();
  SetBalance(2);
  counter_->UpdateUI(false);
  EXPECT_TRUE(counter_->Pulsing());
  // The counter's remembered colour, not the label's current one, which the pulse keeps changing.
  const engine::Color own = counter_->ButtonColor();
  engine::Runtime::StepFrames(25, 0.02);  // the 0.5 s delay
  EXPECT_NEAR(label_->Color().g, own.g, 0.02f);
  engine::Runtime::StepFrames(75, 0.02);  // 1.5 s later: red
  EXPECT_NEAR(label_->Color().r, 1.0f, 0.02f);
  EXPECT_NEAR(label_->Color().g, 0.0f, 0.02f);
  engine::Runtime::StepFrames(75, 0.02);  // and back
  EXPECT_NEAR(label_->Color().g, own.g, 0.02f);

  // 2 + 3 = 5, exactly the threshold. The pulse is for balances below it, so it has to stop here.
  DataManager::AdjustTicketAmount(3);
  counter_->UpdateUI(true);
  EXPECT_FALSE(counter_->Pulsing());
  EXPECT_EQ(label_->Color(), engine::Color::White());
}

TEST_F(TicketTest, ACounterInitialisedBelowTheThresholdPulsesAtOnceAndKeepsItsOwnColour) {
  // The game screen is active before it initialises the counter, so no enabling refreshes it afterwards.
  SetBalance(2);
  BuildScreen();
  EXPECT_TRUE(counter_->Pulsing());
  EXPECT_EQ(label_->GetText(), "2");
  const engine::Color own = counter_->ButtonColor();
  // 60 × 0.02 = 1.2 seconds: the delay of 0.5, then 0.7 of the 1.5 seconds it takes to reach red.
  engine::Runtime::StepFrames(60, 0.02);  // part-way to red
  // Makes sure the label really is off its own colour. Without that, initialising again could pick
  // up the right colour by chance and the checks below would show nothing.
  ASSERT_LT(label_->Color().g, own.g - 0.1f);
  // A chapter load initialises the counter again: the pulse still starts from the label's own colour.
  counter_->Initialize();
  EXPECT_EQ(counter_->ButtonColor(), own);
  EXPECT_EQ(label_->Color(), own);
}

TEST_F(TicketTest, OpeningTheStoreOnALaterDayResetsTheCountAndRecordsToday) {
  int64_t now = 1700000000;  // 2023-11-14 22:13:20 on the game's clock
  RewardADCoolTime::SetClockForTests([&now] { return now; });
  // Stored before the screen is built and the record is first used, so the record starts from a
  // count of 4 made an hour earlier on the same day.
  engine::Preferences::SetInt(RewardADCoolTime::WatchingCountKey, 4);
  engine::Preferences::SetInt64(RewardADCoolTime::RecordUnixTimestampKey, now - 3600);
  BuildScreen();
  RewardADCoolTime& record = RewardADCoolTime::Instance();
  EXPECT_EQ(record.WatchingCount(), 4);
  EXPECT_TRUE(record.DoCheckToday());
  DataManager::SetTicketManagingAgreementState(true);
  store_->Show();
  engine::Runtime::StepFrames(30, 1.0 / 60);
  store_->Close();
  engine::Runtime::StepFrames(30, 1.0 / 60);
  EXPECT_EQ(record.WatchingCount(), 4);  // the same day: kept

  // 22:13:20 plus two hours is 00:13:20 on the next day. The date decides, not the time passed,
  // which is far less than 24 hours.
  now += 2 * 3600;  // past midnight
  EXPECT_FALSE(record.DoCheckToday());
  store_->Show();
  // Checked with no frame stepped since Show(), so the reset happens as the store opens and not at
  // the end of its slide.
  EXPECT_EQ(record.WatchingCount(), 0);
  EXPECT_EQ(record.RecordUnixTimestamp(), now);
  // The new day is written to the preferences as well as kept in memory, so it survives a restart.
  EXPECT_EQ(engine::Preferences::GetInt(RewardADCoolTime::WatchingCountKey, -1), 0);
  EXPECT_EQ(engine::Preferences::GetInt64(RewardADCoolTime::RecordUnixTimestampKey, -1), now);
}

TEST_F(TicketTest, TheRemainingTimeIsZeroWithoutExpiryAndNegativeOnceItPassed) {
  int64_t now = 1700000000;
  RewardADCoolTime::SetClockForTests([&now] { return now; });
  engine::Preferences::SetInt64(RewardADCoolTime::ExpireCoolTimeUnixTimestampKey, now + 90);
  // A record of its own, set up by Init() from the preferences just written, so the shared
  // instance plays no part.
  RewardADCoolTime record;
  record.Init();
  EXPECT_EQ(record.GetRemainCoolTime().count(), 90);
  now += 90;
  // The remaining time is now exactly 0, so the expiry is cleared in this object. The preference
  // keeps the old value, as the check after next shows.
  record.DoInitCoolTime();
  EXPECT_EQ(record.ExpireCoolTimeUnixTimestamp(), 0);  // exactly zero: forgotten in memory
  EXPECT_EQ(engine::Preferences::GetInt64(RewardADCoolTime::ExpireCoolTimeUnixTimestampKey, 0), now);
  EXPECT_EQ(record.GetRemainCoolTime().count(), 0);

  engine::Preferences::SetInt64(RewardADCoolTime::ExpireCoolTimeUnixTimestampKey, now - 30);
  RewardADCoolTime later;
  later.Init();
  // A passed expiry gives a negative time, here -30 seconds, so callers cannot take a value other
  // than 0 to mean that a wait is still running.
  EXPECT_EQ(later.GetRemainCoolTime().count(), -30);
  later.DoInitCoolTime();
  EXPECT_EQ(later.ExpireCoolTimeUnixTimestamp(), now - 30);  // only an exact zero is cleared
}

TEST_F(TicketTest, TheFirstStartRecordsToday) {
  RewardADCoolTime::SetClockForTests([] { return int64_t{1700000000}; });
  RewardADCoolTime record;
  // With no record stored, Init() takes the current time as the day's record and writes it to the
  // preferences too.
  record.Init();
  EXPECT_EQ(record.RecordUnixTimestamp(), 1700000000);
  EXPECT_EQ(engine::Preferences::GetInt64(RewardADCoolTime::RecordUnixTimestampKey, 0), 1700000000);
}

}  // namespace
