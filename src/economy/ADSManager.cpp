/*
 * Runs adverts through the mediation SDK and brings its news to the game on the main thread. SDK
 * callbacks only store events under a lock and wake the main loop; a routine started by the
 * manager takes them out each frame and calls the game's receiver. Starting the SDK leads to the
 * first banner, interstitial and rewarded loads. ShowVideo plays a ready video at once, or leaves
 * a pending mark that the routine honours when a load arrives. A shared alive flag guards the
 * answers that may come after the manager is destroyed.
 */
#include "economy/ADSManager.h"

#include <exception>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace {

// Set by the first manager to wake and cleared when that same one is destroyed; it does not own
// the object.
ADSManager* instance = nullptr;

const char* YesNo(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- event records ---------------------------------------------------------------------------------------

void AdEventRecord::Record(const std::string& name, const std::string& value) {
  {
    // The lock ends before the wake, so the main thread does not wake only to wait for it.
    std::lock_guard lock(mutex_);
    // One value is kept for each name. Two clicks before the next check are therefore delivered as
    // one, with the later value.
    EventResult[name] = value;
  }
  engine::WakeMainThread();  // the checker runs only in frames that run
}

bool AdEventRecord::Take(std::string_view name, std::string& value) {
  // Finding and erasing happen under one lock, so an event is handed out once, and one recorded
  // meanwhile is not lost. When the name is absent, value keeps what it held.
  std::lock_guard lock(mutex_);
  auto it = EventResult.find(name);
  if (it == EventResult.end()) return false;
  value = std::move(it->second);
  EventResult.erase(it);
  return true;
}

bool AdEventRecord::Empty() const {
  std::lock_guard lock(mutex_);
  return EventResult.empty();
}

bool RewardVideoCallbackListener::IsInitLoad() const {
  std::lock_guard lock(mutex_);
  return isInitLoad_;
}

bool RewardVideoCallbackListener::Idle() const {
  std::lock_guard lock(mutex_);
  // Rewards are counted outside the event map, so both have to be looked at or a lone reward would
  // never be delivered.
  return EventResult.empty() && rewards_ == 0;
}

int RewardVideoCallbackListener::TakeRewards(std::string& value) {
  // Reads and zeroes the count in one step: three waiting rewards return 3, and a fourth arriving
  // just after is left for the next check. The value is that of the latest reward, shared by them
  // all.
  std::lock_guard lock(mutex_);
  const int count = rewards_;
  rewards_ = 0;
  value = rewardValue_;
  return count;
}

void RewardVideoCallbackListener::Hear(const char* name, const std::string& value) {
  engine::LogInfo(std::string("RewardVideoCallbackListener ") + name + " " + value);
  Record(name, value);
}

void RewardVideoCallbackListener::OnRewardedVideoAdLoaded(const std::string& placementId) {
  {
    // The first load only caches the video; later ones are played by the checker when a tap waits.
    std::lock_guard lock(mutex_);
    isInitLoad_ = false;
  }
  Hear(LoadSuccess, placementId);
}

void RewardVideoCallbackListener::OnRewardedVideoAdFailed(const std::string& /*placementId*/, const std::string& code,
                                                          const std::string& message) {
  // The message goes no further than this log line; the receiver is later given only the code.
  engine::LogWarning("RewardVideoCallbackListener load failed: " + code + " " + message);
  {
    std::lock_guard lock(mutex_);
    isInitLoad_ = false;
  }
  Hear(LoadFail, code);
}

void RewardVideoCallbackListener::OnRewardedVideoAdPlayStart(const std::string& id) { Hear(PlayStart, id); }
void RewardVideoCallbackListener::OnRewardedVideoAdPlayEnd(const std::string& id) { Hear(PlayEnd, id); }
void RewardVideoCallbackListener::OnRewardedVideoAdPlayFailed(const std::string& id, const std::string& code,
                                                              const std::string& message) {
  engine::LogWarning("RewardVideoCallbackListener play failed: " + code + " " + message);
  // Here the receiver gets the placement id, while a failed load gives it the error code.
  Hear(PlayFail, id);
}
void RewardVideoCallbackListener::OnRewardedVideoAdClosed(const std::string& id, bool /*isRewarded*/) {
  Hear(PlayClosed, id);
}
void RewardVideoCallbackListener::OnRewardedVideoAdPlayClicked(const std::string& id) { Hear(PlayClicked, id); }

// Does not use Hear, because the event map would merge two rewards of the same name into one.
// Counting them lets each be paid.
void RewardVideoCallbackListener::OnReward(const std::string& id) {
  engine::LogInfo(std::string("RewardVideoCallbackListener ") + Reward + " " + id);
  {
    std::lock_guard lock(mutex_);
    ++rewards_;
    rewardValue_ = id;
  }
  engine::WakeMainThread();
}

// The list index chosen in each of these callbacks must match the receiver method paired with it
// in CheckInterstitialEvents: index 4 here leads to OnInterstitialAdLoad there.
void InterstitalCallback::OnInterstitialAdLoad(const std::string& id) { Record(ADSManager::InterstitalEventNameList[4], id); }
void InterstitalCallback::OnInterstitialAdLoadFail(const std::string& id, const std::string& code,
                                                   const std::string& message) {
  engine::LogWarning("InterstitalCallback load failed: " + code + " " + message);
  Record(ADSManager::InterstitalEventNameList[5], id);
}
void InterstitalCallback::OnInterstitialAdShow(const std::string& id) { Record(ADSManager::InterstitalEventNameList[6], id); }
void InterstitalCallback::OnInterstitialAdFailedToShow(const std::string& id) {
  Record(ADSManager::InterstitalEventNameList[8], id);
}
void InterstitalCallback::OnInterstitialAdStartPlayingVideo(const std::string& id) {
  Record(ADSManager::InterstitalEventNameList[7], id);
}
void InterstitalCallback::OnInterstitialAdEndPlayingVideo(const std::string& id) {
  Record(ADSManager::InterstitalEventNameList[2], id);
}
void InterstitalCallback::OnInterstitialAdFailedToPlayVideo(const std::string& id) {
  Record(ADSManager::InterstitalEventNameList[3], id);
}
void InterstitalCallback::OnInterstitialAdClick(const std::string& id) { Record(ADSManager::InterstitialClickEvent, id); }
void InterstitalCallback::OnInterstitialAdClose(const std::string& id) { Record(ADSManager::InterstitalEventNameList[1], id); }

// Banner news is only logged. Nothing is recorded, so the checking routine has no banner events to
// deliver.
void BannerCallback::OnBannerLoad(const std::string& id) { engine::LogInfo("BannerCallback loaded " + id); }
void BannerCallback::OnBannerLoadFail(const std::string& id, const std::string& code, const std::string& message) {
  engine::LogWarning("BannerCallback load failed " + id + " " + code + " " + message);
}
void BannerCallback::OnBannerImpress(const std::string& id) { engine::LogInfo("BannerCallback impression " + id); }
void BannerCallback::OnBannerClick(const std::string& id) { engine::LogInfo("BannerCallback click " + id); }
void BannerCallback::OnBannerClose(const std::string& id) { engine::LogInfo("BannerCallback close " + id); }
void BannerCallback::OnBannerCloseButtonTapped(const std::string& id) {
  engine::LogInfo("BannerCallback close button " + id);
}
void BannerCallback::OnBannerAutoRefresh(const std::string& id) { engine::LogInfo("BannerCallback auto refresh " + id); }
void BannerCallback::OnBannerAutoRefreshFail(const std::string& id) {
  engine::LogWarning("BannerCallback auto refresh failed " + id);
}

// --- the manager -----------------------------------------------------------------------------------------

ADSManager* ADSManager::GetInstance() { return instance; }

ADSManager* ADSManager::Launch() {
  // An existing manager is returned as it is, so calling this repeatedly builds nothing more.
  if (instance) return instance;
  auto manager = engine::LoadTemplateCached(kTemplate);
  // Building the template is expected to run Awake, which sets instance; that is why instance is
  // returned and not the build result. A template that does not load gives an empty result and so
  // reaches the same error line.
  engine::SceneLoadResult built = manager ? manager->Build(nullptr) : engine::SceneLoadResult{};
  if (!built.root) engine::LogError(std::string("ADSManager: ") + kTemplate + " cannot be built " + built.error);
  return instance;
}

void ADSManager::Awake() {
  // A second manager removes its own object and returns before touching the SDK, so the SDK is not
  // set up twice.
  if (instance && instance != this) {
    engine::Destroy(Owner());
    return;
  }
  instance = this;
  StartCheckers();
  InitSDK();
}

void ADSManager::OnEnable() {
  // A duplicate waiting to be destroyed must not start a routine. For the real manager this
  // restarts checking if it had stopped, and does nothing if Awake has just started it.
  if (instance == this) StartCheckers();
}

void ADSManager::OnDestroy() {
  *alive_ = false;
  // A duplicate being destroyed leaves the registered manager in place.
  if (instance == this) instance = nullptr;
}

// Copies the Android ids into the fields the other methods use, then sets channel, custom data and
// logging before StartSDK is called.
void ADSManager::InitSDK() {
  AppID = AndroidAppID;
  AppKey = AndroidAppKey;
  BannerID = AndroidBannerID;
  InterstitialID = AndroidInterstitialID;
  RewardVideoID = AndroidRewardVideoID;
  sdk::AdMediationSdk::SetChannel("test_channel", "test_sub_channel");
  sdk::AdMediationSdk::InitCustomMap({{"test_custom_key", "test_custom_value"}});
  if (!customDataPlacementID.empty())
    sdk::AdMediationSdk::SetPlacementCustomMap(customDataPlacementID, {{"test_placement_key", "test_placement_value"}});
  sdk::AdMediationSdk::SetDebugLog(isDebug);
  // Only the alive flag is captured, since the answer touches no member. The work is posted to the
  // main thread, where OnDestroy also clears the flag. Consent is asked for only in the European
  // Union and only while its level is unknown, so an earlier choice is not asked about again.
  sdk::AdMediationSdk::GetUserLocation([alive = alive_](sdk::AdMediationSdk::Region region) {
    engine::PostToMainThread([alive, region] {
      if (!*alive) return;
      if (region == sdk::AdMediationSdk::Region::EuropeanUnion &&
          sdk::AdMediationSdk::GetGDPRLevel() == sdk::AdMediationSdk::ConsentLevel::Unknown)
        sdk::AdMediationSdk::ShowGDPRAuth();
    });
  });
  StartSDK();
}

void ADSManager::StartSDK() {
  // Stays set until OnStarted, so taps made in the meantime do not start the SDK again.
  starting_ = true;
  // The answer comes on an SDK thread; the manager's own state changes on the main thread.
  sdk::AdMediationSdk::Start(AppID, AppKey, [this, alive = alive_](bool success, const std::string& message) {
    // The flag is tested inside the posted task and not on the SDK thread, because the manager may
    // be destroyed between posting and running.
    engine::PostToMainThread([this, alive, success, message] {
      if (*alive) OnStarted(success, message);
    });
  });
}

void ADSManager::OnStarted(bool success, const std::string& message) {
  // Cleared on failure too, which lets a later ShowVideo try again.
  starting_ = false;
  isInitSuccess = success;
  if (!success) {
    engine::LogError("ADSManager: the advert SDK did not start: " + message);
    return;
  }
  engine::LogInfo("ADSManager: the advert SDK started");
  LoadBanner();
  LoadInterstitial();
  // This load also serves a tap made before the SDK was up: its pending mark is still set when the
  // success event is checked.
  LoadRewardedVideo();
}

void ADSManager::LoadBanner() {
  // The listener is made and registered once; later calls only ask for another load.
  if (!bannerCallback) {
    bannerCallback = std::make_shared<BannerCallback>();
    sdk::AdMediationSdk::SetBannerListener(bannerCallback);
  }
  // Takes the canvas width with any fraction cut off, so 1080.5 becomes 1080.
  const int width = static_cast<int>(engine::Scene::CanvasSize().x);
  sdk::AdMediationSdk::LoadBanner(BannerID, width, 100, width, true);
}

void ADSManager::LoadInterstitial() {
  if (!currentInterstitalCallback) {
    currentInterstitalCallback = std::make_shared<InterstitalCallback>();
    sdk::AdMediationSdk::SetInterstitialListener(currentInterstitalCallback);
  }
  sdk::AdMediationSdk::LoadInterstitial(InterstitialID, {{"UseRewardedVideoAsInterstitial", "0"}});
}

void ADSManager::LoadRewardedVideo() {
  // Keeping one listener across loads means events and rewards it holds, not yet checked, survive
  // the next load.
  if (!currentRewardVideoCallbackListener) {
    currentRewardVideoCallbackListener = std::make_shared<RewardVideoCallbackListener>();
    sdk::AdMediationSdk::SetRewardedVideoListener(currentRewardVideoCallbackListener);
    engine::LogInfo("Developer init video....placementId:" + RewardVideoID);
  }
  sdk::AdMediationSdk::SetPlacementCustomMap(RewardVideoID, {{"placement_custom_key", "placement_custom"}});
  sdk::AdMediationSdk::LoadRewardedVideo(RewardVideoID,
                                         {{"UserId", "test_user_id"}, {"UserExtraData", "test_user_extra_data"}});
}

bool ADSManager::IsRewardVideoReady() {
  const bool ready = sdk::AdMediationSdk::HasRewardedVideoReady(RewardVideoID);
  engine::LogInfo(std::string("Developer isReady video....") + YesNo(ready));
  return ready;
}

bool ADSManager::IsInterstitialReady() {
  const bool ready = sdk::AdMediationSdk::HasInterstitialReady(InterstitialID);
  engine::LogInfo(std::string("Developer isReady interstitial....") + YesNo(ready));
  return ready;
}

void ADSManager::ShowVideo(IRewardAdCallback* rewardAdCallback) {
  // The pointer is not owned. A receiver that is about to be destroyed has to call
  // ForgetRewardAdEventListener, or the next event would call into it.
  currentRewardAdCallback = rewardAdCallback;
  StartCheckers();
  engine::LogInfo("Developer show video....");
  // A ready video plays now and clears any older wait. Otherwise the tap is marked as waiting and
  // a load is set going: through OnStarted when the SDK is not up yet, or directly when it is.
  if (IsRewardVideoReady()) {
    showPending_ = false;
    Show();
    return;
  }
  showPending_ = true;
  // An SDK that did not start is asked again; the video then loads and plays for this tap.
  if (!isInitSuccess) {
    // While a start is under way, the mark alone is enough.
    if (!starting_) StartSDK();
    return;
  }
  LoadRewardedVideo();
}

void ADSManager::Show() {
  // Marks a video as on screen until CheckRewardedEvents takes a closed or play-failed event.
  showing_ = true;
  sdk::AdMediationSdk::ShowRewardedVideo(RewardVideoID);
}

// Gives up the wait only: a load in progress continues, and the receiver stays registered.
void ADSManager::CancelShowVideo() { showPending_ = false; }

void ADSManager::ForgetRewardAdEventListener(const IRewardAdCallback* callback) {
  // The comparison matters when receivers change over: an old one leaving after a new one has
  // registered must not remove the new one.
  if (currentRewardAdCallback == callback) currentRewardAdCallback = nullptr;
}

void ADSManager::StartCheckers() {
  // Called from Awake, OnEnable and ShowVideo; the test keeps it to one routine, so events are not
  // checked by two in the same frame.
  if (!RewardVideochecker.Running()) RewardVideochecker = StartRoutine(DoCheckEvents());
}

engine::Routine ADSManager::DoCheckEvents() {
  for (;;) {
    // Every frame that runs; the SDK's callbacks wake a sleeping loop, so an idle game stays asleep.
    co_await engine::NextFrameWhenAwake();
    // Both checks run inside the routine, so receivers are called here and not on an SDK thread.
    CheckRewardedEvents();
    CheckInterstitialEvents();
  }
}

void ADSManager::OnRewardAdCallback(const char* name, const std::string& value) {
  // The event has already been taken from the record, so without a receiver it is dropped and not
  // kept for a later one.
  if (!currentRewardAdCallback) {
    engine::LogInfo("OnRewardAdCallback: currentRewardAdCallback is null");
    return;
  }
  engine::LogInfo(std::string("OnRewardAdCallback:") + name);
  using L = RewardVideoCallbackListener;
  // As a string_view, the name is compared by its text and not by its address.
  const std::string_view event = name;
  // Load success and play start match no branch, so they end with the log line. A reward is passed
  // on with fixed arguments, without its value.
  if (event == L::LoadFail) currentRewardAdCallback->OnRewardedAdLoadFailed(value);
  else if (event == L::PlayEnd) currentRewardAdCallback->OnRewardedVideoAdPlayEnd();
  else if (event == L::PlayFail) currentRewardAdCallback->OnRewardedAdShowFailed(value);
  else if (event == L::PlayClosed) currentRewardAdCallback->OnRewardedAdClosed();
  else if (event == L::PlayClicked) currentRewardAdCallback->OnRewardedAdClicked();
  else if (event == L::Reward) currentRewardAdCallback->OnRewardedAdRewarded(true, 0);
}

void ADSManager::CheckRewardedEvents() {
  RewardVideoCallbackListener* listener = currentRewardVideoCallbackListener.get();
  if (!listener || listener->Idle()) return;
  using L = RewardVideoCallbackListener;
  // Events are delivered in this order, whatever order they arrived in, and rewards follow after
  // the loop. If a video's reward and its closing are found in the same frame, the receiver hears
  // OnRewardedAdClosed first and OnRewardedAdRewarded second, so it must still accept a reward
  // after closing.
  static constexpr const char* order[] = {L::LoadFail,  L::LoadSuccess, L::PlayFail,   L::PlayClicked,
                                          L::PlayStart, L::PlayEnd,     L::PlayClosed};
  std::string value;
  try {
    for (const char* name : order) {
      if (!listener->Take(name, value)) continue;
      const std::string_view event = name;
      // A tap that waited for this load: its video plays now, from the main thread.
      if (event == L::LoadSuccess && showPending_) {
        // Cleared before showing, so one tap plays one video and the next load is only cached.
        showPending_ = false;
        if (IsRewardVideoReady()) Show();
      }
      // A failed load ends the wait, so a video that loads much later does not start by itself.
      if (event == L::LoadFail) showPending_ = false;
      if (event == L::PlayClosed || event == L::PlayFail) showing_ = false;
      OnRewardAdCallback(name, value);
    }
    // Runs once for each reward: a count of 2 makes two calls. TakeRewards is called only in the
    // loop's first part, so rewards arriving meanwhile wait for the next check.
    for (int rewards = listener->TakeRewards(value); rewards > 0; --rewards) OnRewardAdCallback(L::Reward, value);
  } catch (const std::exception& e) {
    // The names after it wait for the next frame.
    engine::LogError(std::string("ADSManager: a rewarded-video receiver failed: ") + e.what());
  } catch (...) {
    engine::LogError("ADSManager: a rewarded-video receiver failed");
  }
}

void ADSManager::CheckInterstitialEvents() {
  InterstitalCallback* listener = currentInterstitalCallback.get();
  if (!listener || listener->Empty()) return;
  using Call = void (IInterstitialAdEventListener::*)();
  // Pairs each stored name with the method to call, in delivery order. The names must be the ones
  // InterstitalCallback records, or an event would stay in the record and never be taken.
  static constexpr std::pair<const char*, Call> order[] = {
      {InterstitalEventNameList[1], &IInterstitialAdEventListener::OnInterstitialAdClosed},
      {InterstitalEventNameList[2], &IInterstitialAdEventListener::OnInterstitialAdEndPlayingVideo},
      {InterstitalEventNameList[3], &IInterstitialAdEventListener::OnInterstitialAdFailedToPlayVideo},
      {InterstitalEventNameList[4], &IInterstitialAdEventListener::OnInterstitialAdLoad},
      {InterstitalEventNameList[5], &IInterstitialAdEventListener::OnInterstitialAdLoadFail},
      {InterstitalEventNameList[6], &IInterstitialAdEventListener::OnInterstitialAdShow},
      {InterstitalEventNameList[7], &IInterstitialAdEventListener::OnInterstitialAdStartPlayingVideo},
      {InterstitalEventNameList[8], &IInterstitialAdEventListener::OnInterstitialAdFailedToShow},
      {InterstitialClickEvent, &IInterstitialAdEventListener::OnInterstitialAdClick}};
  std::string value;
  try {
    for (const auto& [name, call] : order) {
      // Taking comes before the listener test, so events without a listener are logged and
      // dropped; one set later does not receive old news.
      if (!listener->Take(name, value)) continue;
      if (!currentInterstitialAdEventListener) {
        engine::LogInfo(std::string("OnInterstitialAdCallback: no listener for ") + name);
        continue;
      }
      (currentInterstitialAdEventListener->*call)();
    }
  } catch (const std::exception& e) {
    engine::LogError(std::string("ADSManager: an interstitial receiver failed: ") + e.what());
  }
}

void ADSManager::DeclareFields(engine::FieldTable<ADSManager>& t) {
  // Binds the names used in stored data to members. A renamed member can keep its string, but
  // changing a string breaks the match with data that uses the old one.
  t.Field("isDebug", &ADSManager::isDebug)
      .Field("AndroidAppID", &ADSManager::AndroidAppID)
      .Field("AndroidAppKey", &ADSManager::AndroidAppKey)
      .Field("iOSAppID", &ADSManager::iOSAppID)
      .Field("iOSAppKey", &ADSManager::iOSAppKey)
      .Field("AndroidBannerID", &ADSManager::AndroidBannerID)
      .Field("iOSBannerID", &ADSManager::iOSBannerID)
      .Field("AndroidInterstitialID", &ADSManager::AndroidInterstitialID)
      .Field("iOSInterstitialID", &ADSManager::iOSInterstitialID)
      .Field("AndroidRewardVideoID", &ADSManager::AndroidRewardVideoID)
      .Field("iOSRewardVideoID", &ADSManager::iOSRewardVideoID)
      .Field("customDataPlacementID", &ADSManager::customDataPlacementID);
}
