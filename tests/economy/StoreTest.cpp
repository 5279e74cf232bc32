// The store panel built from its real template: the notice, the slide, the rewarded advert and its grant,
// the waits between adverts, the waiting popups and their ways out, and purchases through the in-app
// purchase stand-in, granted once whatever the store hands over again.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "config/Setting.h"
#include "data/Table.h"
#include "economy/ADSManager.h"
#include "economy/IAPManager.h"
#include "economy/RewardADCoolTime.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/store/Preferences.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "sdk/AdMediationSdk.h"
#include "sdk/HouseAdvertCard.h"
#include "sdk/InAppPurchaseSdk.h"
#include "sdk/SdkClock.h"
#include "shell/ShellComponents.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "support/SaveFolder.h"
#include "support/Services.h"
#include "text/StringTable.h"

namespace {

using sdk::AdMediationSdk;
using sdk::HouseAdvertCard;
using sdk::InAppPurchaseSdk;
using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using vask::ui::StoreUIComponent;
using vask::util::DataManager;
using State = StoreUIComponent::UIState;
// Length of one simulated frame. Seconds() divides by it and also passes it to StepFrames, so the
// number of frames and the time each one stands for stay in step.
constexpr double kFrame = 1.0 / 60;

// Stands in for the screen behind the store and records the focus reports in order. A test can
// then check their number as well as their values: opening adds false, the end of closing adds
// true.
class Host : public vask::ui::OverlayPanelHost {
 public:
  std::vector<bool> focus;
  void OnFocusChanged(bool focused) override { focus.push_back(focused); }
};

// Each test calls Build() itself after SetUp(), which leaves room to change settings or behaviours
// first. Two tests also call SetUp() and Build() again inside a loop, so both have to work
// repeatedly on the same fixture object.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because the looping tests call SetUp() again and expect nothing to carry over.
    // For example, the purchase case after "success" expects a balance of 10 although the one
    // before it ended at 20.
    testsupport::ResetServices();
    folder_ = testsupport::UseFreshSaveFolder("tl-store");
    ASSERT_FALSE(folder_.empty());
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
    // Popups take their words from the string table by language. Fixing it to English makes them
    // use the eng column filled in below, which the tests compare word for word.
    Manager::StringTable::SetLanguageSource([] { return vask::data::Languages::ENG; });
    // Row numbers and the texts the tests expect. A {0} is replaced by a value: row 57 with a
    // grant of 3 reads "You received 3 tickets!", and row 52 with TIMEOUT reads "The purchase
    // failed. (TIMEOUT)".
    const std::pair<int, const char*> texts[] = {
        {22, "OK"}, {23, "Cancel"}, {46, "Watch an ad for {0} tickets"}, {47, "More free tickets"},
        {48, "Restore purchases"}, {49, "Loading the ad..."}, {50, "Processing the purchase..."},
        {51, "The purchase service could not start. ({0})"}, {52, "The purchase failed. ({0})"},
        {53, "Purchase complete."}, {55, "Purchases restored. ({0})"}, {56, "Not available right now."},
        {57, "You received {0} tickets!"}, {59, "Store notice"}, {68, "Store"}, {72, "Notice"},
        {90, "Waiting for approval."}, {91, "Next ad in {0}"}, {92, "Come back tomorrow."}, {93, "{0} tickets"},
        {94, "Remove ads"}};
    for (const auto& [id, text] : texts) {
      ::Language row;
      row.num = id;
      row.eng = text;
      Table::Language().Add(std::move(row));
    }
    // The expected numbers in the tests follow from these. A start of 10 plus an advert's 3 gives
    // 13, bundle 1 takes 10 to 20, and bundle 2 takes 10 to 45. The dearest reply costs 5, so a
    // balance of 4 counts as short and 13 does not. A wait of 300 seconds is shown as 5:00.
    // Changing a value here means changing those expectations.
    const std::pair<const char*, int> ints[] = {
        {"USER_TICKET_DEFAULT_AMOUNT", 10}, {"TICKET_DEFAULT_COST_AMOUNT", 0}, {"TICKET_COST_FREE", 0},
        {"TICKET_COST_ONE", 1}, {"TICKET_COST_BASIC", 2}, {"TICKET_COST_PREMIUM", 3}, {"TICKET_COST_DELUXE", 5},
        {"REWARDED_AD_REWARD_TICKET_AMOUNT", 3}, {"NOTI_NEED_TICKET_AMOUNT", 2}, {"TICKET_1_BUNDLE_AMOUNT", 10},
        {"TICKET_2_BUNDLE_AMOUNT", 35}, {"TICKET_3_BUNDLE_AMOUNT", 80}, {"REWARDED_AD_COOL_SEC_TIME", 300},
        {"REWARDED_AD_DAILY_MAX_COUNT", 2}};
    int num = 0;
    // The counter runs on through the second loop, so the fourteen amounts take rows 1 to 14 and
    // the product ids rows 15 to 18, with no number used twice.
    for (const auto& [key, value] : ints) AddSetting(++num, key, value, "");
    const std::pair<const char*, const char*> ids[] = {
        {"GOOGLEPLAY_TICKET_1_BUNDLE_PRODUCT_ID", "threadlight.tickets.small"},
        {"GOOGLEPLAY_TICKET_2_BUNDLE_PRODUCT_ID", "threadlight.tickets.medium"},
        {"GOOGLEPLAY_TICKET_3_BUNDLE_PRODUCT_ID", "threadlight.tickets.large"},
        {"GOOGLEPLAY_REMOVE_AD_PRODUCT_ID", "threadlight.remove_ads"}};
    for (const auto& [key, value] : ids) AddSetting(++num, key, 0, value);
    // Has to follow both loops, because the rows must be in the table before the settings are set
    // up from it.
    CoreSystem::Setting::Instance().Init();
    // The lambda reads now_ at each call, so a test moves the advert clock by adding to now_. It
    // holds this fixture's address, which is why TearDown() takes it out again.
    RewardADCoolTime::SetClockForTests([this] { return now_; });
    vask::ui::RegisterShellComponents();
    // The behaviour is read, changed and written back whole, so the fields not named here keep
    // their values. WatchAdvert() reads advertSeconds from the same place and follows a change
    // made here.
    auto b = AdMediationSdk::GetBehaviour();
    b.advertSeconds = 5;
    AdMediationSdk::SetBehaviour(b);
  }

  void TearDown() override {
    testsupport::ResetServices();
    // An empty function replaces the lambda from SetUp(), which would otherwise point into a
    // destroyed fixture when the next test runs.
    RewardADCoolTime::SetClockForTests({});
    std::error_code error;
    // The overload with an error code does not throw on a file system error, so a folder that
    // cannot be removed does not fail the test.
    std::filesystem::remove_all(folder_, error);
  }

  // Adds one settings row that carries both an integer and a text. Amounts leave the text empty,
  // and product ids leave the integer at 0.
  static void AddSetting(int num, const char* key, int value, const char* text) {
    ::SettingValue row;
    row.num = num;
    row.key = key;
    row.intValue = value;
    row.stringValue = text;
    Table::SettingValue().Add(std::move(row));
  }

  // A popup layer, the ticket counter, the advert manager (its first video cached) and the store.
  void Build() {
    engine::GameObject* root = engine::GameObject::Create("PopUpRoot");
    root->SetTag("PopUpRoot");
    // Popup() and PressPopup() go through PopupMessageUtility::Get(), so this layer has to exist
    // before a test shows its first popup.
    root->AddComponent<PopupMessageUtility>();
    engine::GameObject* counter = engine::GameObject::Create("Counter");
    auto* button = counter->AddComponent<vask::UIExtension::Button>();
    // The label is attached before the counter is initialised. Tests later read the shown balance
    // through counter_->button->text.
    button->text = engine::GameObject::Create("Label", counter)->AddComponent<engine::Text>();
    counter_ = counter->AddComponent<vask::UIExtension::StoreButton>();
    counter_->Initialize();
    engine::GameObject* manager = engine::GameObject::Create("ADSManager");
    // The object is inactive while the component is added and its ids are filled in, and is
    // activated afterwards. Activating it earlier would start the manager without its ids.
    manager->SetActive(false);
    ads_ = manager->AddComponent<ADSManager>();
    ads_->AndroidAppID = "app";
    ads_->AndroidAppKey = "key";
    ads_->AndroidRewardVideoID = "b5f0e1d2c3a4b5";
    manager->SetActive(true);
    engine::SceneLoadResult built = engine::LoadTemplateCached("Prefabs/Store/StorePanel")->Build(nullptr);
    // On a failed build the loader's own error is printed. ASSERT returns from Build() only, so
    // the calling test still goes on to its next line.
    ASSERT_NE(built.root, nullptr) << built.error;
    store_ = built.root->GetComponent<StoreUIComponent>();
    ASSERT_NE(store_, nullptr);
    store_->Initialize(&host_);
    Seconds(3);  // the SDKs started, the first video cached, the products priced
  }

  // Steps whole frames. The cast cuts the quotient down and the added frame makes up for it, so at
  // least the requested time passes: 0.1 s is a quotient of about 6 and gives 6 or 7 frames. This
  // moves engine time only; the advert clock in now_ stands still until a test changes it.
  static void Seconds(double seconds) { engine::Runtime::StepFrames(static_cast<int>(seconds / kFrame) + 1, kFrame); }
  // The utility can still return a popup that has been closed, so one whose object is inactive
  // counts as no popup here.
  static PopupMessage* Popup() {
    PopupMessage* popup = PopupMessageUtility::Get()->CurrentPopup();
    return popup && popup->Owner()->ActiveSelf() ? popup : nullptr;
  }
  // Returns a placeholder when nothing is shown, so a failed comparison prints "(none)" where
  // reading the text would go through a null pointer.
  static std::string PopupText() { return Popup() ? Popup()->mainText->GetText() : std::string("(none)"); }
  // Presses by position: on the store notice 0 accepts and 1 declines, and on a waiting popup 0
  // cancels. The checks keep a missing popup or button from being dereferenced.
  static void PressPopup(size_t index) {
    ASSERT_NE(Popup(), nullptr);
    ASSERT_GT(Popup()->buttons.size(), index);
    Popup()->buttons[index]->OnProcessOnClick();
  }
  // Sets the agreement beforehand so that Show() opens the store without the notice. Half a second
  // outlasts the slide, and the final check makes sure that the store takes input before the test
  // goes on.
  void OpenStore() {
    DataManager::SetTicketManagingAgreementState(true);
    store_->Show();
    Seconds(0.5);
    ASSERT_EQ(store_->uiState(), State::Enabled);
  }
  // Plays one advert from request to grant. The first wait covers a video that still has to load,
  // so the helper works with or without a cached one. The second lets the advert run out before
  // its close button is pressed, and the last second gives the reward time to arrive and open its
  // popup.
  void WatchAdvert() {
    store_->WatchRewardedVideo();
    Seconds(AdMediationSdk::GetBehaviour().loadSeconds + 0.5);
    ASSERT_NE(HouseAdvertCard::Current(), nullptr);
    Seconds(AdMediationSdk::GetBehaviour().advertSeconds + 0.2);
    HouseAdvertCard::Current()->closeButton->Press();
    Seconds(1);
  }
  // Writes the stored balance directly, past AdjustTicketAmount(), so the counter's label is not
  // refreshed by this call.
  static void SetBalance(int amount) { engine::Preferences::SetInt(DataManager::UserTicketAmountKey, amount); }

  std::string folder_;
  // Unix time in seconds, as the advert record sees it. Because it moves only by hand, a wait
  // reads exactly 5:00 however many frames were stepped.
  int64_t now_ = 1700000000;
  Host host_;
  // These three point at objects of the latest Build(). The fixture does not delete them, and
  // another Build() overwrites them.
  vask::UIExtension::StoreButton* counter_ = nullptr;
  ADSManager* ads_ = nullptr;
  StoreUIComponent* store_ = nullptr;
  // Captures from the construction of the fixture on, so a test can look for a line logged at any
  // point since then.
  engine::LogCapture log_;
};

TEST_F(StoreTest, TheNoticeShowsUntilAcceptedThenTheStoreSlidesOpenAndShut) {
  Build();
  EXPECT_FALSE(store_->IsOpen());
  store_->Show();
  EXPECT_EQ(PopupText(), "Store notice");
  PressPopup(1);  // decline
  // Checked without stepping a frame: declining closes the notice within the button press itself.
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_FALSE(store_->IsOpen());
  EXPECT_TRUE(host_.focus.empty());  // the chat never paused
  EXPECT_FALSE(DataManager::TicketManagingAgreementState());

  store_->Show();
  EXPECT_EQ(PopupText(), "Store notice");
  PressPopup(0);  // accept
  EXPECT_TRUE(DataManager::TicketManagingAgreementState());
  EXPECT_TRUE(store_->IsOpen());
  // One report exactly. The declined attempt above added none, and the host loses the focus as
  // soon as the slide begins.
  EXPECT_EQ(host_.focus, (std::vector<bool>{false}));
  EXPECT_EQ(store_->uiState(), State::Disabled);  // still sliding
  // The panel slides up from below its resting place at y = 0, so a negative value means it is
  // still on its way.
  EXPECT_LT(store_->Transform().AnchoredPosition().y, 0);
  Seconds(0.4);
  EXPECT_EQ(store_->uiState(), State::Enabled);
  EXPECT_EQ(store_->Transform().AnchoredPosition().y, 0);

  store_->Close();
  // Closing blocks input at once, but the store counts as open until the slide has ended. The
  // focus report is therefore checked after the wait.
  EXPECT_EQ(store_->uiState(), State::Disabled);
  Seconds(0.4);
  EXPECT_FALSE(store_->IsOpen());
  EXPECT_EQ(host_.focus, (std::vector<bool>{false, true}));
  store_->Show();  // accepted: straight in
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(store_->IsOpen());
}

TEST_F(StoreTest, AShowIsRefusedWhileTheGameScreenIsNotInteractable) {
  Build();
  // With the agreement given, the notice cannot be what holds the store back, so the refusal has
  // to come from the interactable check.
  DataManager::SetTicketManagingAgreementState(true);
  StoreUIComponent::SetGameScreenInteractable([] { return false; });
  store_->Show();
  EXPECT_FALSE(store_->IsOpen());
}

TEST_F(StoreTest, AWatchedAdvertGrantsTheConfiguredAmountAndTheBackKeyClosesItsPopupFirst) {
  Build();
  OpenStore();
  store_->WatchRewardedVideo();
  // The cached video plays at once; its waiting popup stays behind the card.
  EXPECT_EQ(store_->uiState(), State::OnProcessing);
  ASSERT_NE(store_->OnProcessingMessage(), nullptr);
  EXPECT_EQ(store_->OnProcessingMessage()->mainText->GetText(), "Loading the ad...");
  ASSERT_NE(HouseAdvertCard::Current(), nullptr);
  // If this tap counted, the balance below would be 16 and the watching count 2, where 13 and 1
  // are expected.
  store_->WatchRewardedVideo();  // a second tap while processing does nothing
  Seconds(AdMediationSdk::GetBehaviour().advertSeconds + 0.2);
  HouseAdvertCard::Current()->closeButton->Press();
  Seconds(1);
  EXPECT_EQ(DataManager::GetTicketAmount(), 13);
  // The label is compared as well as the stored balance, because the grant has to refresh the
  // counter too.
  EXPECT_EQ(counter_->button->text->GetText(), "13");
  EXPECT_EQ(store_->OnProcessingMessage(), nullptr);
  EXPECT_EQ(PopupText(), "You received 3 tickets!");
  EXPECT_TRUE(log_.Contains("rewardedAdRewardTicketAmount > 3"));
  EXPECT_EQ(RewardADCoolTime::Instance().WatchingCount(), 1);

  // Close() deals with one layer per call. With a popup showing it takes that away and leaves the
  // store enabled; the next call starts the slide.
  store_->Close();  // the back key: the popup goes, the store stays
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_TRUE(store_->IsOpen());
  EXPECT_EQ(store_->uiState(), State::Enabled);
  store_->Close();
  Seconds(0.4);
  EXPECT_FALSE(store_->IsOpen());
}

TEST_F(StoreTest, RewardsCountedTwiceGrantTwiceAndALateRewardStillGrantsOnce) {
  Build();
  OpenStore();
  // The rewards are reported directly to the listener, with no advert shown. Both arrive before a
  // frame is stepped, so the store has to count them: 10 + 2 × 3 = 16. Remembering merely that a
  // reward came would give 13.
  ads_->SetCurrentRewardAdEventListener(store_);
  ads_->RewardListener()->OnReward("p");
  ads_->RewardListener()->OnReward("p");
  Seconds(0.1);
  EXPECT_EQ(DataManager::GetTicketAmount(), 16);

  auto b = AdMediationSdk::GetBehaviour();
  // The reward now arrives after the card was closed, the reverse of the usual order.
  b.rewardAfterClose = true;
  AdMediationSdk::SetBehaviour(b);
  SetBalance(0);  // short of tickets: no wait between adverts
  // Reward popups from the first half may still be up. They are cleared so that the advert starts
  // from an enabled store and the last check reads the new popup.
  for (PopupMessage* popup : engine::Scene::FindObjectsOfType<PopupMessage>()) popup->Dispose();
  ASSERT_EQ(store_->uiState(), State::Enabled);
  WatchAdvert();
  // From 0 to 3: the late reward is paid once, neither lost nor doubled.
  EXPECT_EQ(DataManager::GetTicketAmount(), 3);
  EXPECT_EQ(PopupText(), "You received 3 tickets!");
}

TEST_F(StoreTest, AdvertWaitsApplyOnlyWhileTheBalanceCanPayEveryReply) {
  Build();
  OpenStore();
  WatchAdvert();  // 13 tickets, one watched: the cool time runs
  PressPopup(0);
  ASSERT_EQ(store_->uiState(), State::Enabled);
  store_->WatchRewardedVideo();
  // 300 seconds shown as minutes and seconds. The full time is left because now_ has not moved
  // since the advert was watched.
  EXPECT_EQ(PopupText(), "Next ad in 5:00");
  EXPECT_EQ(store_->uiState(), State::Enabled);
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  PressPopup(0);

  // One second more than the configured 300, so the wait is over and the next advert may start.
  now_ += 301;
  WatchAdvert();  // the second of the day
  PressPopup(0);
  now_ += 301;
  store_->WatchRewardedVideo();
  // The wait has passed again, so the limit of two adverts a day is what refuses this one.
  EXPECT_EQ(PopupText(), "Come back tomorrow.");
  PressPopup(0);

  // Below the dearest reply's cost neither the wait nor the day's limit stops an advert.
  SetBalance(4);
  WatchAdvert();
  // 4 + 3 = 7, although two adverts had already been watched that day.
  EXPECT_EQ(DataManager::GetTicketAmount(), 7);
  PressPopup(0);
  // Another day starts the count again.
  now_ += 24 * 3600;
  // The count starts again when the store is shown, so moving the clock is not enough: the store
  // has to be closed and opened once more.
  store_->Close();
  Seconds(0.4);
  store_->Show();
  Seconds(0.4);
  EXPECT_EQ(RewardADCoolTime::Instance().WatchingCount(), 0);
}

TEST_F(StoreTest, TheDesignersGrantHasNoEffectInAReleaseBuild) {
  Build();
  store_->debug = true;
  // Far from the configured 3, so the result shows which of the two amounts was used.
  store_->awardamount = 100;
#ifdef NDEBUG
  EXPECT_EQ(store_->RewardGrant(), 3);
#else
  EXPECT_EQ(store_->RewardGrant(), 100);
#endif
}

// One way to get stuck waiting. The members are plain function pointers, so the lambdas in the
// table cannot capture; the store is handed to request as an argument. The test calls request
// twice, once to cancel it and once to let it fail.
struct WayOut {
  const char* name;
  void (*arrange)();
  void (*request)(StoreUIComponent&);
  double seconds;  // before a failure message
  const char* failure;
};

TEST_F(StoreTest, EveryWaitingPopupHasACancelButtonAndATimeOutThatEndsInItsFailureText) {
  const WayOut cases[] = {
      {"video that never loads", [] {
         auto b = AdMediationSdk::GetBehaviour();
         b.loadTimesOut = true;
         b.timeoutSeconds = 100;
         AdMediationSdk::SetBehaviour(b);
       }, [](StoreUIComponent& s) { s.WatchRewardedVideo(); }, 31, "Not available right now."},
      {"video with no fill", [] {
         // Here the network does answer, with no advert to show, so the failure is expected within
         // 2 seconds and not at the time-out.
         auto b = AdMediationSdk::GetBehaviour();
         b.noFill = true;
         AdMediationSdk::SetBehaviour(b);
       }, [](StoreUIComponent& s) { s.WatchRewardedVideo(); }, 2, "Not available right now."},
      {"offerwall", [] {}, [](StoreUIComponent& s) { s.OpenOfferwall(); }, 31, "Not available right now."},
      {"purchase with no answer", [] {
         auto b = InAppPurchaseSdk::GetBehaviour();
         b.outcome = InAppPurchaseSdk::Outcome::NoAnswer;
         InAppPurchaseSdk::SetBehaviour(b);
       }, [](StoreUIComponent& s) { s.BuyIAPProduct(0); }, 31, "The purchase failed. (TIMEOUT)"},
  };
  for (const WayOut& c : cases) {
    SCOPED_TRACE(c.name);
    // gtest calls SetUp() once per test, so each further case starts itself from the beginning
    // here.
    SetUp();
    Build();
    // Keeps the wait between adverts out of the way. After the advert watched below the balance is
    // 3, still under the dearest reply's 5, so both video requests go through.
    SetBalance(0);
    OpenStore();
    // The cached video goes first, so the next one must load.
    if (std::string(c.name).rfind("video", 0) == 0) {
      WatchAdvert();
      PressPopup(0);
    }
    // Arranged after the warm-up advert, which needs the normal behaviour to play and pay.
    c.arrange();

    c.request(*store_);
    ASSERT_EQ(store_->uiState(), State::OnProcessing);
    PressPopup(0);  // cancel
    EXPECT_EQ(store_->uiState(), State::Enabled);
    EXPECT_EQ(store_->OnProcessingMessage(), nullptr);
    // Leaves time for an answer to the cancelled request. It must not bring up an advert the
    // player no longer waits for.
    Seconds(3);
    EXPECT_EQ(HouseAdvertCard::Current(), nullptr);  // a load after the cancel only caches

    // The same request again, left alone this time. That it starts at all shows that the cancelled
    // one left nothing behind.
    c.request(*store_);
    ASSERT_EQ(store_->uiState(), State::OnProcessing);
    Seconds(c.seconds);
    EXPECT_EQ(PopupText(), c.failure);
    EXPECT_EQ(store_->OnProcessingMessage(), nullptr);
    PressPopup(0);
    EXPECT_EQ(store_->uiState(), State::Enabled);
  }
}

TEST_F(StoreTest, TheBackKeyClearsTheRestoreWaitAndTheNoticeButtonShowsTheNotice) {
  Build();
  OpenStore();
  store_->RestoreIAP();
  EXPECT_EQ(PopupText(), "Processing the purchase...");
  // The restore is still running when Close() ends the wait. The store itself stays open, as with
  // a reward popup.
  store_->Close();
  EXPECT_EQ(store_->uiState(), State::Enabled);
  EXPECT_TRUE(store_->IsOpen());
  Seconds(3);  // the restore's answer, with nothing owned, finds the store no longer waiting
  EXPECT_EQ(Popup(), nullptr);
  store_->NoticePopOpen();
  EXPECT_EQ(PopupText(), "Notice");
}

// One reported outcome with the popup text and the balance it must lead to, starting from 10
// tickets.
struct PurchaseCase {
  const char* name;
  InAppPurchaseSdk::Outcome outcome;
  bool badSignature;
  const char* text;
  int balance;
};

TEST_F(StoreTest, PurchaseReportsEndInTheirTexts) {
  // "pending" has to stay last, because the checks after the loop go on from its store and its
  // unfinished payment. In the forged case the purchase reports success, but the bad signature
  // keeps the balance at 10.
  const PurchaseCase cases[] = {
      {"success", InAppPurchaseSdk::Outcome::Success, false, "Purchase complete.", 20},
      {"cancel", InAppPurchaseSdk::Outcome::Cancel, false, "The purchase failed. (UserCancelled)", 10},
      {"declined", InAppPurchaseSdk::Outcome::Failure, false, "The purchase failed. (PaymentDeclined)", 10},
      {"forged receipt", InAppPurchaseSdk::Outcome::Success, true,
       "The purchase service could not start. (InvalidReceipt)", 10},
      {"pending", InAppPurchaseSdk::Outcome::Pending, false, "Waiting for approval.", 10},
  };
  for (const PurchaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Build();
    OpenStore();
    auto b = InAppPurchaseSdk::GetBehaviour();
    b.outcome = c.outcome;
    b.badSignature = c.badSignature;
    InAppPurchaseSdk::SetBehaviour(b);
    store_->BuyIAPProduct(IAPManager::TicketBundle1);
    EXPECT_EQ(PopupText(), "Processing the purchase...");
    Seconds(b.purchaseSeconds + 0.2);
    EXPECT_EQ(PopupText(), c.text);
    EXPECT_EQ(DataManager::GetTicketAmount(), c.balance);
    PressPopup(0);
    EXPECT_EQ(store_->uiState(), State::Enabled);
  }
  // The deferred payment goes through later: granted then, with the store long idle.
  Seconds(InAppPurchaseSdk::GetBehaviour().pendingSeconds);
  // 10 + 10 = 20. The approval arrives with no purchase popup waiting, so the tickets are granted
  // and the label refreshed without a message.
  EXPECT_EQ(DataManager::GetTicketAmount(), 20);
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(counter_->button->text->GetText(), "20");
}

TEST_F(StoreTest, APurchasePaidWhenTheGameStoppedIsGrantedOnceAtTheNextStartAndARestoreNeverGrantsAgain) {
  Build();
  OpenStore();
  // The answers come from sleeping threads: the payment lands, the game stops before it handles it.
  sdk::SdkClock::SetMode(sdk::SdkClock::Mode::Wall);
  auto b = InAppPurchaseSdk::GetBehaviour();
  // In wall mode these are real seconds, so they are kept tiny to keep the test quick.
  b.purchaseSeconds = b.initSeconds = b.restoreSeconds = 0.001;
  InAppPurchaseSdk::SetBehaviour(b);
  store_->BuyIAPProduct(IAPManager::TicketBundle2);
  // Waits for the answer without running the main-thread queue, so the payment is made but not yet
  // handled by the game.
  sdk::SdkClock::WaitForPending();
  // The transaction is still open: paid, but not finished by the game. This is what lets the store
  // hand it over again later.
  EXPECT_EQ(InAppPurchaseSdk::OpenTransactions().size(), 1u);
  engine::ClearMainThreadQueue();  // the process ended here
  InAppPurchaseSdk::SimulateAppRestart();
  IAPManager::ResetForTests();
  // Reads the preferences from their file again, so only what was really saved survives the
  // restart. The 10 below shows that nothing was granted before the stop.
  engine::Preferences::ResetForTests(engine::Preferences::FilePath());
  EXPECT_EQ(DataManager::GetTicketAmount(), 10);

  // The next start: the store hands the purchase over again and it is granted.
  IAPManager::Get().Init();
  sdk::SdkClock::WaitForPending();
  engine::RunMainThreadQueue();
  // 10 + 35 = 45, the second bundle granted once.
  EXPECT_EQ(DataManager::GetTicketAmount(), 45);
  // Finished after the grant, so the store has no reason to hand it over a third time.
  EXPECT_TRUE(InAppPurchaseSdk::OpenTransactions().empty());
  // Granted and recorded in one write: a fresh read of the file has both.
  engine::Preferences::ResetForTests(engine::Preferences::FilePath());
  EXPECT_EQ(DataManager::GetTicketAmount(), 45);

  // The removal of adverts, bought, then restored after another restart: owned, never granted twice.
  IAPManager::Get().BuyIAPProduct(IAPManager::RemoveAd);
  sdk::SdkClock::WaitForPending();
  engine::RunMainThreadQueue();
  EXPECT_TRUE(IAPManager::RemoveAdPurchased());
  // The record of grants is kept here to compare with the one after the restart and the restore; a
  // second grant would change it.
  const std::string granted = engine::Preferences::GetString(IAPManager::GrantedPurchasesKey);
  InAppPurchaseSdk::SimulateAppRestart();
  IAPManager::ResetForTests();
  IAPManager::Get().Init();
  sdk::SdkClock::WaitForPending();
  engine::RunMainThreadQueue();
  IAPManager::Get().RestoreIAP();
  sdk::SdkClock::WaitForPending();
  engine::RunMainThreadQueue();
  EXPECT_EQ(engine::Preferences::GetString(IAPManager::GrantedPurchasesKey), granted);
  EXPECT_EQ(DataManager::GetTicketAmount(), 45);
  EXPECT_TRUE(log_.Contains("was granted before"));
}

TEST_F(StoreTest, ARestoreWithOwnedProductsShowsItsResultAndOneWithNoneJustEnds) {
  Build();
  OpenStore();
  store_->RestoreIAP();
  Seconds(2);
  // With nothing owned the restore ends without a popup, and the waiting one is gone too.
  EXPECT_EQ(Popup(), nullptr);
  EXPECT_EQ(store_->uiState(), State::Enabled);
  store_->BuyIAPProduct(IAPManager::RemoveAd);
  Seconds(2);
  // Dismisses the result of the purchase, so the store is free for the second restore.
  PressPopup(0);
  store_->RestoreIAP();
  Seconds(2);
  EXPECT_EQ(PopupText(), "Purchases restored. (True)");
}

}  // namespace
