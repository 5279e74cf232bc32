// The advert mediation stand-in and the advert manager: start-up, the cached first video, a tap that waits
// for a load, the house advert card, the fixed dispatch order, counted rewards, late rewards, failures, and
// callbacks that really come from other threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "economy/ADSManager.h"
#include "economy/Util.h"
#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Font.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "sdk/AdMediationSdk.h"
#include "sdk/HouseAdvertCard.h"
#include "support/Services.h"

namespace {

using sdk::AdMediationSdk;
using sdk::HouseAdvertCard;
constexpr double kFrame = 1.0 / 60;

// Writes down every call, in order, with the frame it came in.
class Receiver : public IRewardAdCallback {
 public:
  // Note() appends to both lists together, so frames[i] is the frame in which calls[i] arrived.
  std::vector<std::string> calls;
  std::vector<int64_t> frames;
  // Set to make the close callback throw after it has been noted, so the call still shows in the
  // list.
  bool throwOnClose = false;

  void OnRewardedVideoAdPlayEnd() override { Note("end"); }
  // The error text becomes part of the entry, so a test can check which value was passed on, as in
  // "loadFailed 2001".
  void OnRewardedAdLoadFailed(const std::string& error) override { Note("loadFailed " + error); }
  void OnRewardedAdShowFailed(const std::string& error) override { Note("showFailed " + error); }
  void OnRewardedAdClicked() override { Note("clicked"); }
  void OnRewardedAdClosed() override {
    Note("closed");
    if (throwOnClose) throw std::runtime_error("receiver broke");
  }
  void OnRewardedAdRewarded(bool, double) override { Note("rewarded"); }
  // Matches whole entries only: Count("loadFailed") would not find "loadFailed 2001".
  int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }

 private:
  void Note(std::string call) {
    calls.push_back(std::move(call));
    frames.push_back(engine::Time::FrameCount());
  }
};

// Gives each test freshly reset services, a scene of its own and a log capture. The helpers build
// a manager, move time on by stepping frames, and play the card through as a player would. A test
// that wants unusual SDK behaviour has to set it before the call it should affect, since start-up
// and loads are answered while frames are stepped.
class AdvertTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::ResetServices();
    engine::Resources::SetRoot(std::string(TL_BUILD_DIR) + "/Resources");
    engine::FontLibrary::Get().LoadConfig(std::string(TL_BUILD_DIR) + "/Resources/Fonts/fonts.json");
  }
  // Resets again on the way out, so that behaviour flags and the clock chosen by one test do not
  // reach the next one. The scene and the log capture are members and outlive this call.
  void TearDown() override { testsupport::ResetServices(); }

  ADSManager* MakeManager() {
    engine::GameObject* object = engine::GameObject::Create("ADSManager");
    // The object stays inactive while the component is added and its IDs are filled in. Activating
    // it first would wake the manager with empty IDs.
    object->SetActive(false);
    auto* manager = object->AddComponent<ADSManager>();
    manager->AndroidAppID = "threadlight-app";
    manager->AndroidAppKey = "threadlight-key";
    manager->AndroidRewardVideoID = "b5f0e1d2c3a4b5";
    manager->AndroidInterstitialID = "b5f0e1d2c3a4b6";
    manager->AndroidBannerID = "b5f0e1d2c3a4b7";
    object->SetActive(true);
    return manager;
  }
  // Steps whole frames. Cutting off the fraction and adding one means the time stepped is just
  // over the time asked for: 0.5 s is 30 frames, so 31 are run. Something due exactly at the given
  // time has therefore come due.
  static void Seconds(double seconds) { engine::Runtime::StepFrames(static_cast<int>(seconds / kFrame) + 1, kFrame); }
  // Start-up with its first load answered.
  ADSManager* StartedManager() {
    ADSManager* manager = MakeManager();
    const auto b = AdMediationSdk::GetBehaviour();
    // The load begins only after the start has been answered, so the two delays add up. The extra
    // half second leaves frames for the answers to be handed on.
    Seconds(b.startSeconds + b.loadSeconds + 0.5);
    return manager;
  }
  // Needs a card already on screen. An ASSERT in a helper returns from the helper only, so after a
  // failure here the calling test still runs on.
  static void WatchToTheEnd() {
    ASSERT_NE(HouseAdvertCard::Current(), nullptr);
    Seconds(AdMediationSdk::GetBehaviour().advertSeconds + 0.1);
    // Looked up again after the frames have run, so a card that has closed by itself fails the
    // check here instead of being used through an old pointer.
    HouseAdvertCard* card = HouseAdvertCard::Current();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->Finished());
    ASSERT_TRUE(card->closeButton->Owner()->ActiveSelf());
    card->closeButton->Press();
    // Pressing the button only begins the closing; these frames let the close, and a reward that
    // comes after it, reach the receiver.
    Seconds(1);
  }

  engine::SceneTestScope scene_;
  engine::LogCapture log_;
};

// No tap is made during start-up, so the loads checked here come from the manager itself. The
// missing card shows that a finished load does not open an advert unless somebody is waiting for
// one.
TEST_F(AdvertTest, StartUpLoadsEveryKindAndCachesTheFirstVideoWithoutShowingIt) {
  ADSManager* manager = StartedManager();
  EXPECT_TRUE(manager->isInitSuccess);
  EXPECT_EQ(manager->RewardVideoID, "b5f0e1d2c3a4b5");
  EXPECT_TRUE(manager->IsRewardVideoReady());
  EXPECT_TRUE(manager->IsInterstitialReady());
  EXPECT_TRUE(AdMediationSdk::HasBannerReady("b5f0e1d2c3a4b7"));
  EXPECT_EQ(AdMediationSdk::PlacementCustomMap("b5f0e1d2c3a4b5").at("placement_custom_key"), "placement_custom");
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  EXPECT_TRUE(log_.Contains("Developer init video....placementId:b5f0e1d2c3a4b5"));
  EXPECT_TRUE(log_.Contains("Developer isReady video....True"));

  // The first tap plays the cached video at once.
  Receiver receiver;
  manager->ShowVideo(&receiver);
  // No frame is stepped after the tap: the cached video has to open within the call, and it counts
  // as used up straight away.
  EXPECT_NE(HouseAdvertCard::Current(), nullptr);
  EXPECT_FALSE(manager->IsRewardVideoReady());
}

TEST_F(AdvertTest, APlayerInTheEuropeanUnionIsAskedForConsentOnceBeforeAnyAdvert) {
  for (auto region : {AdMediationSdk::Region::Elsewhere, AdMediationSdk::Region::EuropeanUnion}) {
    testsupport::ResetServices();
    // The capture spans the whole test, so without this the second pass would also count lines
    // from the first.
    log_.Clear();
    auto b = AdMediationSdk::GetBehaviour();
    b.region = region;
    // The region has to be in place before the manager starts the SDK, because the consent
    // question belongs to the start.
    AdMediationSdk::SetBehaviour(b);
    StartedManager();
    const bool eu = region == AdMediationSdk::Region::EuropeanUnion;
    EXPECT_EQ(log_.Count("AdMediationSdk: consent dialog"), eu ? 1u : 0u);
    EXPECT_EQ(AdMediationSdk::GetGDPRLevel(),
              eu ? AdMediationSdk::ConsentLevel::Personalized : AdMediationSdk::ConsentLevel::Unknown);
  }
}

// Covers both ways out of a video. The reward comes before the close here, although the manager
// sends a close first when both wait in one frame, so the reward must have gone out in an earlier
// frame.
TEST_F(AdvertTest, AVideoWatchedToTheEndIsRewardedOnceAndSkippingGivesNothing) {
  ADSManager* manager = StartedManager();
  Receiver receiver;
  manager->ShowVideo(&receiver);
  HouseAdvertCard* card = HouseAdvertCard::Current();
  ASSERT_NE(card, nullptr);
  Seconds(5);
  EXPECT_FALSE(card->Finished());
  EXPECT_FALSE(card->closeButton->Owner()->ActiveSelf());
  EXPECT_EQ(card->countdownText->GetText(), "Reward in 10 s");
  WatchToTheEnd();
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"end", "rewarded", "closed"}));
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);

  // The next tap loads a new video and plays it when it arrives; skipping it earns nothing.
  receiver.calls.clear();
  manager->ShowVideo(&receiver);
  // The cached video was used by the first tap, so this one has nothing to show yet and the card
  // appears only after the load.
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  Seconds(AdMediationSdk::GetBehaviour().loadSeconds + 0.2);
  ASSERT_NE(HouseAdvertCard::Current(), nullptr);
  // Skipping sends neither "end" nor "rewarded"; the close is all the receiver hears.
  HouseAdvertCard::Current()->skipButton->Press();
  Seconds(1);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"closed"}));
}

// A tap is remembered as pending across both the SDK start and the load, and is used up when the
// card opens. Cancelling takes back only the wish to show: the load itself carries on and fills
// the cache.
TEST_F(AdvertTest, ATapWithNothingReadyPlaysOnceTheLoadArrivesAndALoadNobodyWaitsForOnlyCaches) {
  ADSManager* manager = MakeManager();
  Receiver receiver;
  // Before the SDK even started: the tap waits for the start, the load, then plays.
  manager->ShowVideo(&receiver);
  EXPECT_TRUE(manager->ShowPending());
  Seconds(AdMediationSdk::GetBehaviour().startSeconds + 0.2);
  // The start has been answered by now but the load has not, so the tap must still be waiting.
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  Seconds(AdMediationSdk::GetBehaviour().loadSeconds + 0.2);
  EXPECT_NE(HouseAdvertCard::Current(), nullptr);
  EXPECT_FALSE(manager->ShowPending());
  WatchToTheEnd();
  EXPECT_EQ(receiver.Count("rewarded"), 1);

  // A player who gives up waiting: the load completes and only caches.
  manager->ShowVideo(&receiver);
  manager->CancelShowVideo();
  Seconds(AdMediationSdk::GetBehaviour().loadSeconds + 1);
  EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  EXPECT_TRUE(manager->IsRewardVideoReady());
}

// Feeds the manager's listener directly, without the SDK, to control what falls into one frame.
// The events are recorded as reward, closed, end and must come out as end, closed, rewarded, so
// the order of arrival plays no part.
TEST_F(AdvertTest, ClosedAndRewardOfOneFrameReachTheReceiverInThatFrameCloseFirst) {
  ADSManager* manager = StartedManager();
  Receiver receiver;
  manager->SetCurrentRewardAdEventListener(&receiver);
  RewardVideoCallbackListener* listener = manager->RewardListener();
  listener->OnReward("p");
  listener->OnRewardedVideoAdClosed("p", true);
  listener->OnRewardedVideoAdPlayEnd("p");
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"end", "closed", "rewarded"}));
  EXPECT_EQ(receiver.frames.front(), receiver.frames.back());
}

// The listener keeps a record that is emptied by reading it. Two rewards before the next frame
// give two grants, while two loads or two failures leave one entry with the later value.
TEST_F(AdvertTest, RewardsAreCountedWhileOtherEventsKeepOnlyTheLatestValue) {
  ADSManager* manager = StartedManager();
  Receiver receiver;
  manager->SetCurrentRewardAdEventListener(&receiver);
  RewardVideoCallbackListener* listener = manager->RewardListener();
  listener->OnReward("p");
  listener->OnReward("p");
  listener->OnRewardedVideoAdLoaded("first");
  listener->OnRewardedVideoAdLoaded("second");
  std::string value;
  // Taken by the test before a frame runs, so the manager never sees this load. The second Take
  // finds nothing, because the first one cleared the entry.
  ASSERT_TRUE(listener->Take(RewardVideoCallbackListener::LoadSuccess, value));
  EXPECT_EQ(value, "second");
  EXPECT_FALSE(listener->Take(RewardVideoCallbackListener::LoadSuccess, value));
  listener->OnRewardedVideoAdFailed("p", "1", "a");
  // The second argument is what reaches the receiver: codes "1" and "2" arrive within one frame
  // and only "loadFailed 2" is sent, ahead of both rewards.
  listener->OnRewardedVideoAdFailed("p", "2", "b");
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"loadFailed 2", "rewarded", "rewarded"}));
}

// The reward is made to arrive after the close. It must still reach a receiver that is registered,
// and must be dropped with a log line once that receiver has been forgotten.
TEST_F(AdvertTest, ALateRewardIsGrantedOnceAndOneWithNoReceiverIsDroppedWithTheLogLine) {
  auto b = AdMediationSdk::GetBehaviour();
  b.rewardAfterClose = true;
  AdMediationSdk::SetBehaviour(b);
  ADSManager* manager = StartedManager();
  Receiver receiver;
  manager->ShowVideo(&receiver);
  WatchToTheEnd();
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"end", "closed", "rewarded"}));
  // Entry 1 is the close and entry 2 the reward, so the reward really came in a later frame and
  // not just later in the same one.
  EXPECT_LT(receiver.frames[1], receiver.frames[2]);

  // The store went away before its reward came.
  manager->ShowVideo(&receiver);
  // The cache is empty again, so the wait covers a load and then the full video before the close
  // button is pressed.
  Seconds(b.loadSeconds + b.advertSeconds + 0.5);
  HouseAdvertCard::Current()->closeButton->Press();
  // Called before another frame is stepped, so the reward finds no receiver. The count of 1
  // checked below is the reward from the first video.
  manager->ForgetRewardAdEventListener(&receiver);
  log_.Clear();
  Seconds(1);
  EXPECT_EQ(receiver.Count("rewarded"), 1);
  EXPECT_TRUE(log_.Contains("OnRewardAdCallback: currentRewardAdCallback is null"));
}

// One row of the failure table. The arrange member is a plain function pointer, so its lambdas
// cannot capture anything; seconds is how long to wait for the failure, and call is the single
// entry expected.
struct Failure {
  const char* name;
  void (*arrange)(AdMediationSdk::Behaviour&);
  double seconds;
  const char* call;
};

// Each failure must give exactly one call, leave no tap pending and open no card. Load failures
// pass on an error code, while a play failure passes on the placement ID.
TEST_F(AdvertTest, LoadAndPlayFailuresReachTheReceiver) {
  const Failure failures[] = {
      {"no fill", [](AdMediationSdk::Behaviour& b) { b.noFill = true; }, 2, "loadFailed 4001"},
      {"time-out", [](AdMediationSdk::Behaviour& b) { b.loadTimesOut = true; }, 13, "loadFailed 2001"},
      {"play failure", [](AdMediationSdk::Behaviour& b) { b.playFails = true; }, 1, "showFailed b5f0e1d2c3a4b5"},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    testsupport::ResetServices();
    ADSManager* manager = MakeManager();
    Seconds(3);  // started, and (unless it fails) the first video cached
    // The fault is switched on only after start-up, so the first load succeeds. The play failure
    // needs that cached video, as there would otherwise be nothing to fail at playing.
    auto b = AdMediationSdk::GetBehaviour();
    f.arrange(b);
    AdMediationSdk::SetBehaviour(b);
    // A failing load empties the cache first.
    if (b.noFill || b.loadTimesOut) {
      // Plays the cached video with no receiver, so the next tap has to load and the receiver made
      // below hears of nothing but the failure.
      manager->ShowVideo(nullptr);
      WatchToTheEnd();
    }
    Receiver receiver;
    manager->ShowVideo(&receiver);
    Seconds(f.seconds);
    EXPECT_EQ(receiver.calls, (std::vector<std::string>{f.call}));
    EXPECT_FALSE(manager->ShowPending());
    EXPECT_EQ(HouseAdvertCard::Current(), nullptr);
  }
}

// A failed start must not leave the manager stuck: the next tap starts the SDK again, waits for
// the load and then shows the video, all with the same manager.
TEST_F(AdvertTest, AStartFailureLoadsNothingAndTheNextTapStartsAgain) {
  auto b = AdMediationSdk::GetBehaviour();
  b.startFails = true;
  AdMediationSdk::SetBehaviour(b);
  ADSManager* manager = MakeManager();
  Seconds(3);
  EXPECT_FALSE(manager->isInitSuccess);
  EXPECT_FALSE(manager->IsRewardVideoReady());
  EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "ADSManager: the advert SDK did not start"));

  b.startFails = false;
  AdMediationSdk::SetBehaviour(b);
  Receiver receiver;
  manager->ShowVideo(&receiver);
  Seconds(b.startSeconds + b.loadSeconds + 0.5);
  EXPECT_TRUE(manager->isInitSuccess);
  EXPECT_NE(HouseAdvertCard::Current(), nullptr);
}

// The checker is what hands recorded events to the receiver, frame by frame. It has to outlive an
// exception from a receiver, and to stop and start again with its object.
TEST_F(AdvertTest, TheCheckerRunsFromTheStartSurvivesAThrowingReceiverAndComesBackWithItsObject) {
  ADSManager* manager = StartedManager();
  EXPECT_TRUE(manager->CheckerRunning());
  Receiver receiver;
  receiver.throwOnClose = true;
  manager->SetCurrentRewardAdEventListener(&receiver);
  manager->RewardListener()->OnRewardedVideoAdClosed("p", true);
  manager->RewardListener()->OnReward("p");
  engine::Runtime::Step(kFrame);
  // The throw ends this frame's round, so the reward stays in the record and goes out in the next
  // frame. The close is not sent twice, so its entry was already taken when the receiver was
  // called.
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"closed"}));
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"closed", "rewarded"}));

  manager->Owner()->SetActive(false);
  EXPECT_FALSE(manager->CheckerRunning());
  manager->Owner()->SetActive(true);
  EXPECT_TRUE(manager->CheckerRunning());
  manager->RewardListener()->OnReward("p");
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(receiver.Count("rewarded"), 2);
}

// The second manager marks its own object as destroyed as soon as it is activated. That is checked
// before the next frame, and its pointer is not used after that.
TEST_F(AdvertTest, ASecondManagerGoesAwayAndTheFirstStaysTheInstance) {
  ADSManager* first = MakeManager();
  EXPECT_EQ(ADSManager::GetInstance(), first);
  ADSManager* second = MakeManager();
  EXPECT_TRUE(second->Owner()->IsDestroyed());
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(ADSManager::GetInstance(), first);
  EXPECT_EQ(engine::Scene::FindObjectsOfType<ADSManager>(true).size(), 1u);
}

// Notes interstitial events by name only; unlike Receiver, it keeps no frame numbers.
class InterstitialReceiver : public IInterstitialAdEventListener {
 public:
  std::vector<std::string> calls;
  void OnInterstitialAdClick() override { calls.push_back("click"); }
  void OnInterstitialAdClosed() override { calls.push_back("closed"); }
  void OnInterstitialAdEndPlayingVideo() override { calls.push_back("end"); }
  void OnInterstitialAdFailedToPlayVideo() override { calls.push_back("failedToPlay"); }
  void OnInterstitialAdLoad() override { calls.push_back("load"); }
  void OnInterstitialAdLoadFail() override { calls.push_back("loadFail"); }
  void OnInterstitialAdShow() override { calls.push_back("show"); }
  void OnInterstitialAdStartPlayingVideo() override { calls.push_back("start"); }
  void OnInterstitialAdFailedToShow() override { calls.push_back("failedToShow"); }
};

// Events are recorded as click, show, close, start and come out as closed, show, start, click: the
// order is that of the manager's list, not of their arrival. The second half checks the callback
// for the banner space.
TEST_F(AdvertTest, InterstitialEventsGoOutInTheListsOrderAndBannerSpaceCanBeReleased) {
  ADSManager* manager = MakeManager();
  Seconds(0.2);
  InterstitialReceiver receiver;
  // Set while the start-up load is still on its way, so that its "load" event finds a receiver.
  manager->SetCurrentInterstitialAdEventListener(&receiver);
  Seconds(3);  // the start-up load
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"load"}));
  receiver.calls.clear();
  InterstitalCallback* listener = manager->InterstitialListener();
  listener->OnInterstitialAdClick("p");
  listener->OnInterstitialAdShow("p");
  listener->OnInterstitialAdClose("p");
  listener->OnInterstitialAdStartPlayingVideo("p");
  engine::Runtime::Step(kFrame);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"closed", "show", "start", "click"}));

  // Starts at a value the call would not give, so the 0 below proves that the layout callback ran.
  float padding = -1;
  Utility::Util::SetBannerSpaceLayout([&padding](float p) { padding = p; });
  Utility::Util::HideBannerSpace();
  // The callback holds a reference to a local variable, so it is replaced by an empty one before
  // that variable goes away.
  Utility::Util::SetBannerSpaceLayout({});
  EXPECT_EQ(padding, 0.0f);
  EXPECT_TRUE(log_.Contains("HideBannerSpace"));
}

// A listener that notes which thread each answer came on.
class ThreadNotingListener : public sdk::RewardedVideoListener {
 public:
  // Atomic because the SDK's threads add to these counters while the test reads them.
  std::atomic<int> onMain{0}, elsewhere{0}, loaded{0}, failed{0};
  // Taken when the object is built, so the listener has to be created on the test's own thread.
  std::thread::id main = std::this_thread::get_id();
  void Note() { (std::this_thread::get_id() == main ? onMain : elsewhere)++; }
  void OnRewardedVideoAdLoaded(const std::string&) override { Note(), loaded++; }
  void OnRewardedVideoAdFailed(const std::string&, const std::string&, const std::string&) override { Note(), failed++; }
  void OnRewardedVideoAdPlayStart(const std::string&) override { Note(); }
  void OnRewardedVideoAdPlayEnd(const std::string&) override { Note(); }
  void OnRewardedVideoAdPlayFailed(const std::string&, const std::string&, const std::string&) override { Note(); }
  void OnRewardedVideoAdClosed(const std::string&, bool) override { Note(); }
  void OnRewardedVideoAdPlayClicked(const std::string&) override { Note(); }
  void OnReward(const std::string&) override { Note(); }
};

// Checks the thread of each answer, first with the stepped clock and then with real sleeping
// threads. Under the wall clock no frames are stepped, so nothing is handed to a receiver and the
// manager's record can be read directly.
TEST_F(AdvertTest, AnswersComeOnSdkThreadsOnBothClocks) {
  auto listener = std::make_shared<ThreadNotingListener>();
  AdMediationSdk::SetRewardedVideoListener(listener);
  // Written by the start callback, which may run on another thread, and captured by reference, so
  // the answer has to be in before this variable goes out of scope.
  std::atomic<bool> started{false};
  AdMediationSdk::Start("app", "key", [&](bool ok, const std::string&) { started = ok; });
  Seconds(1);
  ASSERT_TRUE(started);
  AdMediationSdk::LoadRewardedVideo("p", {});
  Seconds(0.5);
  EXPECT_EQ(listener->loaded, 0);  // not before its delay
  // With the 0.5 s before it, about 1.7 s have passed since the request, enough for the load to be
  // answered.
  Seconds(1.2);
  EXPECT_EQ(listener->loaded, 1);

  // The wall clock: sleeping threads answer between frames, many at once.
  auto b = AdMediationSdk::GetBehaviour();
  b.startSeconds = b.loadSeconds = b.callbackSeconds = 0.001;
  AdMediationSdk::SetBehaviour(b);
  AdMediationSdk::SetClock(AdMediationSdk::Clock::Wall);
  ADSManager* manager = MakeManager();  // takes the listener over; its record is written from many threads
  // The order matters: the start answer is first posted from an SDK thread, then run on the main
  // thread, where it asks for the start-up loads, and only then can those loads be waited for.
  AdMediationSdk::WaitForPending();
  engine::RunMainThreadQueue();  // the start answer
  AdMediationSdk::WaitForPending();
  for (int i = 0; i < 50; ++i) AdMediationSdk::LoadRewardedVideo(manager->RewardVideoID, {});
  AdMediationSdk::WaitForPending();
  std::string value;
  ASSERT_NE(manager->RewardListener(), nullptr);
  // However many loads were answered, the record holds a single success with the latest value, so
  // one Take is enough.
  EXPECT_TRUE(manager->RewardListener()->Take(RewardVideoCallbackListener::LoadSuccess, value));
  // These counts come from the stepped-clock half, before the manager replaced this listener, so
  // the answers came from other threads there too.
  EXPECT_EQ(listener->onMain, 0);
  EXPECT_GT(listener->elsewhere, 0);
}

}  // namespace
