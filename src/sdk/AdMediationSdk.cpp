/*
 * Answers advert requests locally, with outcomes and delays taken from a settable Behaviour
 * instead of an advert network. Calls read the settings, schedule their answer on SdkClock, and
 * the answer goes to whichever listener is registered when it fires. A successful load marks the
 * placement ready; showing a rewarded video uses that mark up and opens a HouseAdvertCard, after
 * which the Card methods turn its events into listener calls. All state sits in one struct behind
 * one mutex, which is released before listeners or callers' callbacks run.
 */
#include "sdk/AdMediationSdk.h"

#include <mutex>
#include <set>

#include "engine/base/Log.h"
#include "sdk/HouseAdvertCard.h"
#include "sdk/SdkClock.h"

namespace sdk {

namespace {

struct State {
  // Guards every other member. It is not recursive, so code holding it must not call Current,
  // Started, Listener or the Has...Ready methods, which lock it too.
  std::mutex mutex;
  AdMediationSdk::Behaviour behaviour;

  std::string channel, subChannel;
  AdExtras customMap;
  std::map<std::string, AdExtras> placementMaps;
  bool debugLog = false;
  bool started = false;
  AdMediationSdk::ConsentLevel consent = AdMediationSdk::ConsentLevel::Unknown;

  // Shared ownership lets a callback finish on its own copy even if the listener is replaced
  // meanwhile.
  std::shared_ptr<RewardedVideoListener> rewarded;
  std::shared_ptr<InterstitialListener> interstitial;
  std::shared_ptr<BannerListener> banner;
  // Placement ids with a loaded advert. ShowRewardedVideo takes ids out of the first set; the
  // other two keep theirs until ResetForTests.
  std::set<std::string> rewardedReady, interstitialReady, bannerReady;
  bool rewardOwedAtClose = false;  // a finished advert whose network sends the reward after the close
};

State& S() {
  static State state;
  return state;
}

void Schedule(double seconds, std::function<void()> run) { SdkClock::Schedule(seconds, std::move(run)); }

// Returns a copy, so a caller works with one consistent set of settings even if SetBehaviour runs
// meanwhile.
AdMediationSdk::Behaviour Current() {
  std::lock_guard lock(S().mutex);
  return S().behaviour;
}

// The member pointer picks the listener slot, for example &State::banner. The copy is made under
// the lock and used after it is released, so a listener may call back into the SDK.
template <class L>
std::shared_ptr<L> Listener(std::shared_ptr<L> State::*member) {
  std::lock_guard lock(S().mutex);
  return S().*member;
}

// The listener is looked up when the time is up, not when the call is scheduled. One registered in
// between gets the call, and with none registered the call is dropped.
void ToRewarded(double seconds, std::function<void(RewardedVideoListener&)> call) {
  Schedule(seconds, [call = std::move(call)] {
    if (auto listener = Listener(&State::rewarded)) call(*listener);
  });
}

}  // namespace

void AdMediationSdk::SetChannel(const std::string& channel, const std::string& subChannel) {
  std::lock_guard lock(S().mutex);
  S().channel = channel;
  S().subChannel = subChannel;
}

void AdMediationSdk::InitCustomMap(const AdExtras& map) {
  std::lock_guard lock(S().mutex);
  S().customMap = map;
}

void AdMediationSdk::SetPlacementCustomMap(const std::string& placementId, const AdExtras& map) {
  std::lock_guard lock(S().mutex);
  // Replaces the placement's whole map; keys from an earlier call are not merged in.
  S().placementMaps[placementId] = map;
}

AdExtras AdMediationSdk::PlacementCustomMap(const std::string& placementId) {
  std::lock_guard lock(S().mutex);
  // Uses find because operator[] would add an empty entry for every placement asked about.
  auto it = S().placementMaps.find(placementId);
  return it == S().placementMaps.end() ? AdExtras{} : it->second;
}

void AdMediationSdk::SetDebugLog(bool on) {
  std::lock_guard lock(S().mutex);
  S().debugLog = on;
}

// The region is fixed at the time of the call, so changing the behaviour before the answer arrives
// does not alter it.
void AdMediationSdk::GetUserLocation(std::function<void(Region)> done) {
  const Behaviour b = Current();
  Schedule(b.callbackSeconds, [done = std::move(done), region = b.region] {
    if (done) done(region);
  });
}

AdMediationSdk::ConsentLevel AdMediationSdk::GetGDPRLevel() {
  std::lock_guard lock(S().mutex);
  return S().consent;
}

// Records Personalized at once, without waiting for a choice. GetGDPRLevel gives Unknown before
// this call and Personalized after it, until ResetForTests.
void AdMediationSdk::ShowGDPRAuth() {
  engine::LogInfo("AdMediationSdk: consent dialog");
  std::lock_guard lock(S().mutex);
  S().consent = ConsentLevel::Personalized;
}

void AdMediationSdk::Start(const std::string& appId, const std::string& appKey,
                           std::function<void(bool success, const std::string& message)> done) {
  const Behaviour b = Current();
  // Decided when Start is called: an empty id or key fails just as startFails does.
  const bool ok = !b.startFails && !appId.empty() && !appKey.empty();
  Schedule(b.startSeconds, [ok, done = std::move(done)] {
    {
      // The inner block releases the lock before done runs, so done can call Started or begin
      // loading.
      std::lock_guard lock(S().mutex);
      // A start that once succeeded is not undone. If a second Start has an empty key, done
      // receives false but Started stays true.
      S().started = S().started || ok;
    }
    if (done) done(ok, ok ? std::string() : std::string("start failed: app id or key refused"));
  });
}

bool AdMediationSdk::Started() {
  std::lock_guard lock(S().mutex);
  return S().started;
}

void AdMediationSdk::SetRewardedVideoListener(std::shared_ptr<RewardedVideoListener> listener) {
  std::lock_guard lock(S().mutex);
  S().rewarded = std::move(listener);
}

// The checks have an order: not started wins over a timeout, and a timeout over no fill. Each case
// uses its own delay, so a timeout is reported after timeoutSeconds and a missing fill after
// loadSeconds. Settings are read at the call, so later changes do not touch a load under way.
void AdMediationSdk::LoadRewardedVideo(const std::string& placementId, const AdExtras& /*extras*/) {
  const Behaviour b = Current();
  if (!Started()) {
    ToRewarded(b.callbackSeconds, [placementId](RewardedVideoListener& l) {
      l.OnRewardedVideoAdFailed(placementId, kAdErrorNotStarted, "the SDK is not started");
    });
    return;
  }
  if (b.loadTimesOut) {
    ToRewarded(b.timeoutSeconds, [placementId](RewardedVideoListener& l) {
      l.OnRewardedVideoAdFailed(placementId, kAdErrorTimeout, "load timed out");
    });
    return;
  }
  ToRewarded(b.loadSeconds, [placementId, noFill = b.noFill](RewardedVideoListener& l) {
    // Source events come before the final result. With noFill the listener gets the attempt, the
    // source failure and then the failed load; otherwise the attempt, the fill and then the loaded
    // advert.
    l.OnAdSourceAttempt(placementId);
    if (noFill) {
      l.OnAdSourceLoadFail(placementId);
      l.OnRewardedVideoAdFailed(placementId, kAdErrorNoFill, "no fill");
      return;
    }
    l.OnAdSourceFilled(placementId);
    {
      // The id is inserted before the listener hears of the load, so HasRewardedVideoReady is
      // already true inside that call. The block ends the lock first, because that query locks the
      // same mutex.
      std::lock_guard lock(S().mutex);
      S().rewardedReady.insert(placementId);
    }
    l.OnRewardedVideoAdLoaded(placementId);
  });
}

bool AdMediationSdk::HasRewardedVideoReady(const std::string& placementId) {
  std::lock_guard lock(S().mutex);
  return S().rewardedReady.count(placementId) > 0;
}

void AdMediationSdk::ShowRewardedVideo(const std::string& placementId) {
  const Behaviour b = Current();
  bool ready;
  {
    std::lock_guard lock(S().mutex);
    // erase returns 1 if the id was present and 0 if not, so testing and using up the advert are
    // one step under the lock. Two shows after one load give one advert and one not-ready failure.
    // The advert is used up even if playing then fails.
    ready = S().rewardedReady.erase(placementId) > 0;
    // A reward still owed from an earlier advert must not be paid out by this one.
    S().rewardOwedAtClose = false;
  }
  // Captures by reference because it is used within this call alone; the scheduled inner lambda
  // takes copies, since it runs after the call has returned.
  auto fail = [&](const char* code, const char* message) {
    ToRewarded(b.callbackSeconds, [placementId, code, message](RewardedVideoListener& l) {
      l.OnRewardedVideoAdPlayFailed(placementId, code, message);
    });
  };
  if (!ready) return fail(kAdErrorNotReady, "no video is ready");
  if (b.playFails) return fail(kAdErrorPlay, "the video could not play");
  // The start is announced only if the card opened. From then on the advert's progress is reported
  // through CardClicked, CardFinished and CardClosed.
  if (!HouseAdvertCard::Open(placementId, b.advertSeconds)) return fail(kAdErrorPlay, "the advert could not open");
  ToRewarded(b.callbackSeconds, [placementId](RewardedVideoListener& l) { l.OnRewardedVideoAdPlayStart(placementId); });
}

void AdMediationSdk::CardClicked(const std::string& placementId) {
  ToRewarded(Current().callbackSeconds, [placementId](RewardedVideoListener& l) { l.OnRewardedVideoAdPlayClicked(placementId); });
}

void AdMediationSdk::CardFinished(const std::string& placementId) {
  const Behaviour b = Current();
  ToRewarded(b.callbackSeconds, [placementId](RewardedVideoListener& l) { l.OnRewardedVideoAdPlayEnd(placementId); });
  // The reward is either scheduled now, after the play end, or noted as owed for CardClosed to
  // pay.
  if (b.rewardAfterClose) {
    std::lock_guard lock(S().mutex);
    S().rewardOwedAtClose = true;
    return;
  }
  ToRewarded(b.callbackSeconds, [placementId](RewardedVideoListener& l) { l.OnReward(placementId); });
}

// The debt is read and cleared in one locked step, so it is paid at most once, and it lapses if
// the advert was not watched to the end. With callbackSeconds at 0.5, the close is reported after
// 0.5 seconds and an owed reward after 2.
void AdMediationSdk::CardClosed(const std::string& placementId, bool watchedToTheEnd) {
  const Behaviour b = Current();
  bool owed;
  {
    std::lock_guard lock(S().mutex);
    owed = S().rewardOwedAtClose;
    S().rewardOwedAtClose = false;
  }
  ToRewarded(b.callbackSeconds, [placementId, watchedToTheEnd](RewardedVideoListener& l) {
    l.OnRewardedVideoAdClosed(placementId, watchedToTheEnd);
  });
  // The late network: its reward arrives well after the close.
  if (owed && watchedToTheEnd)
    ToRewarded(b.callbackSeconds * 4, [placementId](RewardedVideoListener& l) { l.OnReward(placementId); });
}

void AdMediationSdk::SetInterstitialListener(std::shared_ptr<InterstitialListener> listener) {
  std::lock_guard lock(S().mutex);
  S().interstitial = std::move(listener);
}

void AdMediationSdk::LoadInterstitial(const std::string& placementId, const AdExtras& /*extras*/) {
  const Behaviour b = Current();
  const bool fails = !Started() || b.noFill || b.loadTimesOut;
  // Has a meaning only when fails is true. A missing start is named before a timeout, and what
  // remains is no fill.
  const char* code = !Started() ? kAdErrorNotStarted : b.loadTimesOut ? kAdErrorTimeout : kAdErrorNoFill;
  Schedule(b.loadTimesOut ? b.timeoutSeconds : b.loadSeconds, [placementId, fails, code] {
    auto listener = Listener(&State::interstitial);
    // Without a listener the load ends here, and the placement is not marked ready.
    if (!listener) return;
    if (fails) return listener->OnInterstitialAdLoadFail(placementId, code, "interstitial load failed");
    {
      std::lock_guard lock(S().mutex);
      S().interstitialReady.insert(placementId);
    }
    listener->OnInterstitialAdLoad(placementId);
  });
}

bool AdMediationSdk::HasInterstitialReady(const std::string& placementId) {
  std::lock_guard lock(S().mutex);
  return S().interstitialReady.count(placementId) > 0;
}

void AdMediationSdk::SetBannerListener(std::shared_ptr<BannerListener> listener) {
  std::lock_guard lock(S().mutex);
  S().banner = std::move(listener);
}

void AdMediationSdk::LoadBanner(const std::string& placementId, int width, int height, int /*adaptiveWidth*/,
                                bool /*portrait*/) {
  const Behaviour b = Current();
  // A banner also needs a positive size: 320 by 0 fails even when the SDK is started and has
  // adverts to give.
  const bool fails = !Started() || b.noFill || b.loadTimesOut || width <= 0 || height <= 0;
  Schedule(b.loadTimesOut ? b.timeoutSeconds : b.loadSeconds, [placementId, fails] {
    auto listener = Listener(&State::banner);
    if (!listener) return;
    if (fails) return listener->OnBannerLoadFail(placementId, kAdErrorNoFill, "banner load failed");
    {
      // As with the other formats, the mark is set and the lock released before the listener is
      // told.
      std::lock_guard lock(S().mutex);
      S().bannerReady.insert(placementId);
    }
    listener->OnBannerLoad(placementId);
  });
}

bool AdMediationSdk::HasBannerReady(const std::string& placementId) {
  std::lock_guard lock(S().mutex);
  return S().bannerReady.count(placementId) > 0;
}

// Applies to calls made from now on. Answers already scheduled keep their delay and outcome, but
// an advert on screen picks up the new settings at its next card event.
void AdMediationSdk::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard lock(S().mutex);
  S().behaviour = behaviour;
}

AdMediationSdk::Behaviour AdMediationSdk::GetBehaviour() { return Current(); }

void AdMediationSdk::SetClock(Clock clock) {
  SdkClock::SetMode(clock == Clock::Frame ? SdkClock::Mode::Frame : SdkClock::Mode::Wall);
}

int AdMediationSdk::Pending() { return SdkClock::Pending(); }

void AdMediationSdk::WaitForPending() { SdkClock::WaitForPending(); }

void AdMediationSdk::ResetForTests() {
  // Called before the mutex is taken, because scheduled callbacks lock that mutex themselves.
  SdkClock::ResetForTests();
  std::lock_guard lock(S().mutex);
  // Members are reset one by one because a State holding a mutex cannot be assigned over. A member
  // added to State needs its own line here, or its value carries over into the next test.
  State& s = S();
  s.behaviour = Behaviour{};
  s.channel.clear();
  s.subChannel.clear();
  s.customMap.clear();
  s.placementMaps.clear();
  s.debugLog = false;
  s.started = false;
  s.consent = ConsentLevel::Unknown;
  s.rewarded.reset();
  s.interstitial.reset();
  s.banner.reset();
  s.rewardedReady.clear();
  s.interstitialReady.clear();
  s.bannerReady.clear();
  s.rewardOwedAtClose = false;
}

}  // namespace sdk
