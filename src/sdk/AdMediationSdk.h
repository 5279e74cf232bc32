#pragma once
// Stand-in for the advert mediation SDK. It behaves like the vendor's library: every answer comes later,
// from a thread of its own, straight into the listener the game registered (not through the main-thread
// queue), so a listener must only record what it hears. Showing a rewarded video opens the house advert
// card over the game (HouseAdvertCard): a countdown, then a close button; the reward is earned only by a
// countdown that ran to its end.
//
// Its answers are timed by SdkClock (the frame clock unless a test picks the wall clock). Behaviour holds
// the delays and the failures a test (or a developer) wants.
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace sdk {

// Error codes of the stand-in, as the vendor reports them.
inline constexpr const char* kAdErrorNoFill = "4001";
inline constexpr const char* kAdErrorTimeout = "2001";
inline constexpr const char* kAdErrorNotStarted = "9990";
inline constexpr const char* kAdErrorPlay = "3002";
inline constexpr const char* kAdErrorNotReady = "3001";

using AdExtras = std::map<std::string, std::string>;

// Every method is called on an SDK thread.
class RewardedVideoListener {
 public:
  virtual ~RewardedVideoListener() = default;
  virtual void OnRewardedVideoAdLoaded(const std::string& placementId) = 0;
  virtual void OnRewardedVideoAdFailed(const std::string& placementId, const std::string& code,
                                       const std::string& message) = 0;
  virtual void OnRewardedVideoAdPlayStart(const std::string& placementId) = 0;
  virtual void OnRewardedVideoAdPlayEnd(const std::string& placementId) = 0;
  virtual void OnRewardedVideoAdPlayFailed(const std::string& placementId, const std::string& code,
                                           const std::string& message) = 0;
  virtual void OnRewardedVideoAdClosed(const std::string& placementId, bool isRewarded) = 0;
  virtual void OnRewardedVideoAdPlayClicked(const std::string& placementId) = 0;
  virtual void OnReward(const std::string& placementId) = 0;
  // Progress of the networks behind the placement (loading and bidding); most games ignore them.
  virtual void OnAdSourceAttempt(const std::string& /*placementId*/) {}
  virtual void OnAdSourceFilled(const std::string& /*placementId*/) {}
  virtual void OnAdSourceLoadFail(const std::string& /*placementId*/) {}
  virtual void OnAdSourceBiddingAttempt(const std::string& /*placementId*/) {}
  virtual void OnAdSourceBiddingFilled(const std::string& /*placementId*/) {}
  virtual void OnAdSourceBiddingFail(const std::string& /*placementId*/) {}
};

class InterstitialListener {
 public:
  virtual ~InterstitialListener() = default;
  virtual void OnInterstitialAdLoad(const std::string& placementId) = 0;
  virtual void OnInterstitialAdLoadFail(const std::string& placementId, const std::string& code,
                                        const std::string& message) = 0;
  virtual void OnInterstitialAdShow(const std::string& placementId) = 0;
  virtual void OnInterstitialAdFailedToShow(const std::string& placementId) = 0;
  virtual void OnInterstitialAdStartPlayingVideo(const std::string& placementId) = 0;
  virtual void OnInterstitialAdEndPlayingVideo(const std::string& placementId) = 0;
  virtual void OnInterstitialAdFailedToPlayVideo(const std::string& placementId) = 0;
  virtual void OnInterstitialAdClick(const std::string& placementId) = 0;
  virtual void OnInterstitialAdClose(const std::string& placementId) = 0;
  virtual void OnAdSourceAttempt(const std::string& /*placementId*/) {}
  virtual void OnAdSourceFilled(const std::string& /*placementId*/) {}
};

class BannerListener {
 public:
  virtual ~BannerListener() = default;
  virtual void OnBannerLoad(const std::string& placementId) = 0;
  virtual void OnBannerLoadFail(const std::string& placementId, const std::string& code, const std::string& message) = 0;
  virtual void OnBannerImpress(const std::string& placementId) = 0;
  virtual void OnBannerClick(const std::string& placementId) = 0;
  virtual void OnBannerClose(const std::string& placementId) = 0;
  virtual void OnBannerCloseButtonTapped(const std::string& placementId) = 0;
  virtual void OnBannerAutoRefresh(const std::string& placementId) = 0;
  virtual void OnBannerAutoRefreshFail(const std::string& placementId) = 0;
  virtual void OnAdSourceAttempt(const std::string& /*placementId*/) {}
  virtual void OnAdSourceFilled(const std::string& /*placementId*/) {}
};

class AdMediationSdk {
 public:
  enum class Clock { Frame, Wall };
  enum class Region { Unknown, EuropeanUnion, Elsewhere };
  enum class ConsentLevel { Unknown, Personalized, Nonpersonalized };

  struct Behaviour {
    bool startFails = false;        // Start reports a failure
    bool noFill = false;            // every load fails with kAdErrorNoFill
    bool loadTimesOut = false;      // every load fails with kAdErrorTimeout after timeoutSeconds
    bool playFails = false;         // a show fails to play (kAdErrorPlay), no card
    bool rewardAfterClose = false;  // the reward arrives after the close, as some networks send it
    Region region = Region::Elsewhere;
    double startSeconds = 0.8;
    double loadSeconds = 1.5;
    double timeoutSeconds = 12.0;
    double callbackSeconds = 0.15;  // from a player's action on the card to its report
    float advertSeconds = 15.0f;    // the house advert's countdown
  };

  // Configuration before Start, kept as the vendor keeps it.
  static void SetChannel(const std::string& channel, const std::string& subChannel);
  static void InitCustomMap(const AdExtras& map);
  static void SetPlacementCustomMap(const std::string& placementId, const AdExtras& map);
  static void SetDebugLog(bool on);
  static AdExtras PlacementCustomMap(const std::string& placementId);

  // Answers the player's region on an SDK thread.
  static void GetUserLocation(std::function<void(Region)> done);
  static ConsentLevel GetGDPRLevel();
  // The vendor's consent dialog; the stand-in records the consent as personalised.
  static void ShowGDPRAuth();

  // Starts the SDK; `done` hears success (with an empty message) or the failure, on an SDK thread.
  static void Start(const std::string& appId, const std::string& appKey,
                    std::function<void(bool success, const std::string& message)> done);
  static bool Started();

  static void SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener);
  static void LoadRewardedVideo(const std::string& placementId, const AdExtras& extras);
  static bool HasRewardedVideoReady(const std::string& placementId);
  // Main thread: opens the house advert card for the loaded video (it is used up).
  static void ShowRewardedVideo(const std::string& placementId);

  static void SetInterstitialListener(std::shared_ptr<InterstitialListener> listener);
  static void LoadInterstitial(const std::string& placementId, const AdExtras& extras);
  static bool HasInterstitialReady(const std::string& placementId);

  static void SetBannerListener(std::shared_ptr<BannerListener> listener);
  // Size in pixels; the banner is not shown (no screen shows one).
  static void LoadBanner(const std::string& placementId, int width, int height, int adaptiveWidth, bool portrait);
  static bool HasBannerReady(const std::string& placementId);

  static void SetBehaviour(const Behaviour& behaviour);
  static Behaviour GetBehaviour();
  static void SetClock(Clock clock);
  // Answers scheduled and not yet delivered.
  static int Pending();
  // Wall clock: blocks until every answer scheduled so far was delivered. Frame clock: nothing to wait for.
  static void WaitForPending();
  // Forgets everything (waits for answers in flight first).
  static void ResetForTests();

  // Called by the house advert card.
  static void CardClicked(const std::string& placementId);
  static void CardFinished(const std::string& placementId);
  static void CardClosed(const std::string& placementId, bool watchedToTheEnd);
};

}  // namespace sdk
