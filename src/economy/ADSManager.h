#pragma once
// The game's one gateway to the advert mediation SDK. The SDK calls back on threads of its own at any time;
// its listeners here only record what they hear, under a lock, and the manager's checker routine, running
// every frame on the main thread for the manager's whole life, hands the records to the screen that asked.
// A video is shown only on the main thread and only because a player asked for it: a load that completes
// after a tap plays the video then; a load nobody waits for only caches it.
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "economy/IRewardAdCallback.h"
#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "sdk/AdMediationSdk.h"

namespace engine {
template <class T>
class FieldTable;
}

// Records events by name; a name recorded again replaces the older value.
class AdEventRecord {
 public:
  void Record(const std::string& name, const std::string& value);
  // Takes (reads and removes) the value recorded under `name`; false when there is none.
  bool Take(std::string_view name, std::string& value);
  bool Empty() const;

 protected:
  mutable std::mutex mutex_;
  std::map<std::string, std::string, std::less<>> EventResult;
};

class RewardVideoCallbackListener : public sdk::RewardedVideoListener, public AdEventRecord {
 public:
  static constexpr const char* LoadSuccess = "onRewardedVideoAdLoadSuccess";
  static constexpr const char* LoadFail = "onRewardedVideoAdLoadFail";
  static constexpr const char* PlayStart = "onRewardedVideoAdPlayStart";
  static constexpr const char* PlayEnd = "onRewardedVideoAdPlayEnd";
  static constexpr const char* PlayFail = "onRewardedVideoAdPlayFail";
  static constexpr const char* PlayClosed = "onRewardedVideoAdPlayClosed";
  static constexpr const char* PlayClicked = "onRewardedVideoAdPlayClicked";
  static constexpr const char* Reward = "onReward";

  // True until the first load answered.
  bool IsInitLoad() const;
  // Rewards are counted, not replaced: two rewards heard are two grants. Takes them all.
  int TakeRewards(std::string& value);
  // Nothing recorded: the per-frame check ends at once, without allocating.
  bool Idle() const;

  void OnRewardedVideoAdLoaded(const std::string& placementId) override;
  void OnRewardedVideoAdFailed(const std::string& placementId, const std::string& code,
                               const std::string& message) override;
  void OnRewardedVideoAdPlayStart(const std::string& placementId) override;
  void OnRewardedVideoAdPlayEnd(const std::string& placementId) override;
  void OnRewardedVideoAdPlayFailed(const std::string& placementId, const std::string& code,
                                   const std::string& message) override;
  void OnRewardedVideoAdClosed(const std::string& placementId, bool isRewarded) override;
  void OnRewardedVideoAdPlayClicked(const std::string& placementId) override;
  void OnReward(const std::string& placementId) override;

 private:
  void Hear(const char* name, const std::string& value);
  bool isInitLoad_ = true;
  int rewards_ = 0;
  std::string rewardValue_;
};

class InterstitalCallback : public sdk::InterstitialListener, public AdEventRecord {
 public:
  void OnInterstitialAdLoad(const std::string& placementId) override;
  void OnInterstitialAdLoadFail(const std::string& placementId, const std::string& code,
                                const std::string& message) override;
  void OnInterstitialAdShow(const std::string& placementId) override;
  void OnInterstitialAdFailedToShow(const std::string& placementId) override;
  void OnInterstitialAdStartPlayingVideo(const std::string& placementId) override;
  void OnInterstitialAdEndPlayingVideo(const std::string& placementId) override;
  void OnInterstitialAdFailedToPlayVideo(const std::string& placementId) override;
  void OnInterstitialAdClick(const std::string& placementId) override;
  void OnInterstitialAdClose(const std::string& placementId) override;
};

// Banner events are only logged.
class BannerCallback : public sdk::BannerListener {
 public:
  void OnBannerLoad(const std::string& placementId) override;
  void OnBannerLoadFail(const std::string& placementId, const std::string& code, const std::string& message) override;
  void OnBannerImpress(const std::string& placementId) override;
  void OnBannerClick(const std::string& placementId) override;
  void OnBannerClose(const std::string& placementId) override;
  void OnBannerCloseButtonTapped(const std::string& placementId) override;
  void OnBannerAutoRefresh(const std::string& placementId) override;
  void OnBannerAutoRefreshFail(const std::string& placementId) override;
};

class ADSManager : public engine::Component {
 public:
  static constexpr const char* InterstitalEventNameList[9] = {
      "",
      "OnInterstitialAdClose",
      "OnInterstitialAdEndPlayingVideo",
      "OnInterstitialAdFailedToPlayVideo",
      "OnInterstitialAdLoad",
      "OnInterstitialAdLoadFail",
      "OnInterstitialAdShow",
      "OnInterstitialAdStartPlayingVideo",
      "OnInterstitialAdFailedToShow"};
  static constexpr const char* InterstitialClickEvent = "OnInterstitialAdClick";

  // Designer settings: the SDK's debug log, the application's id and key and the placement ids.
  bool isDebug = true;
  std::string AndroidAppID, AndroidAppKey, iOSAppID, iOSAppKey;
  std::string AndroidBannerID, iOSBannerID, AndroidInterstitialID, iOSInterstitialID;
  std::string AndroidRewardVideoID, iOSRewardVideoID;
  // The placement that carries the test custom data (14 characters).
  std::string customDataPlacementID;

  // In use, copied from the Android set at initialisation.
  std::string BannerID, InterstitialID, RewardVideoID, AppID, AppKey;
  bool isInitSuccess = false;

  static constexpr const char* kTemplate = "Prefabs/Advert/ADSManager";

  static ADSManager* GetInstance();
  // Builds the manager from its template (which holds the ids) unless one is live; with the application.
  static ADSManager* Launch();

  void ShowVideo(IRewardAdCallback* rewardAdCallback);
  // The player gave up waiting: a load still on its way only caches the video.
  void CancelShowVideo();
  bool ShowPending() const { return showPending_; }
  // A video was shown and has not closed (nor failed) yet.
  bool IsShowing() const { return showing_; }
  bool IsRewardVideoReady();
  bool IsInterstitialReady();
  void SetCurrentRewardAdEventListener(IRewardAdCallback* callback) { currentRewardAdCallback = callback; }
  // Forgets `callback` if it is the receiver (a screen going away).
  void ForgetRewardAdEventListener(const IRewardAdCallback* callback);
  void SetCurrentInterstitialAdEventListener(IInterstitialAdEventListener* listener) {
    currentInterstitialAdEventListener = listener;
  }
  IRewardAdCallback* CurrentRewardAdCallback() const { return currentRewardAdCallback; }

  RewardVideoCallbackListener* RewardListener() const { return currentRewardVideoCallbackListener.get(); }
  InterstitalCallback* InterstitialListener() const { return currentInterstitalCallback.get(); }
  bool CheckerRunning() const { return RewardVideochecker.Running(); }

  // One frame's dispatch of the recorded events (the checker routine runs it every frame).
  void CheckRewardedEvents();
  void CheckInterstitialEvents();

  static void DeclareFields(engine::FieldTable<ADSManager>& table);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void InitSDK();
  void StartSDK();
  void OnStarted(bool success, const std::string& message);
  void LoadBanner();
  void LoadInterstitial();
  void LoadRewardedVideo();
  void Show();
  void StartCheckers();
  engine::Routine DoCheckEvents();
  void OnRewardAdCallback(const char* name, const std::string& value);

  std::shared_ptr<RewardVideoCallbackListener> currentRewardVideoCallbackListener;
  std::shared_ptr<BannerCallback> bannerCallback;
  std::shared_ptr<InterstitalCallback> currentInterstitalCallback;
  IInterstitialAdEventListener* currentInterstitialAdEventListener = nullptr;
  IRewardAdCallback* currentRewardAdCallback = nullptr;
  engine::RoutineHandle RewardVideochecker;
  bool showPending_ = false;  // a tap waits for a load
  bool showing_ = false;
  bool starting_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
