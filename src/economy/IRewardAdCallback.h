#pragma once
// What a screen implements to hear about the adverts it asked the advert manager for. Every call is made on
// the main thread, from the manager's per-frame dispatch.
#include <string>

class IRewardAdCallback {
 public:
  virtual ~IRewardAdCallback() = default;
  virtual void OnRewardedVideoAdPlayEnd() = 0;
  virtual void OnRewardedAdLoadFailed(const std::string& error) = 0;
  virtual void OnRewardedAdShowFailed(const std::string& error) = 0;
  virtual void OnRewardedAdClicked() = 0;
  virtual void OnRewardedAdClosed() = 0;
  virtual void OnRewardedAdRewarded(bool success, double amount) = 0;
};

class IInterstitialAdEventListener {
 public:
  virtual ~IInterstitialAdEventListener() = default;
  virtual void OnInterstitialAdClick() = 0;
  virtual void OnInterstitialAdClosed() = 0;
  virtual void OnInterstitialAdEndPlayingVideo() = 0;
  virtual void OnInterstitialAdFailedToPlayVideo() = 0;
  virtual void OnInterstitialAdLoad() = 0;
  virtual void OnInterstitialAdLoadFail() = 0;
  virtual void OnInterstitialAdShow() = 0;
  virtual void OnInterstitialAdStartPlayingVideo() = 0;
  virtual void OnInterstitialAdFailedToShow() = 0;
};
