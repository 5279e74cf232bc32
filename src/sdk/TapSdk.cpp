/*
 * Plays a login store from memory: a request takes a snapshot of the configured behaviour when it
 * is called, a short-lived worker thread posts the answer, and the answer is worked out when the
 * main thread runs it. One State behind one mutex holds the behaviour, the initialisation flags,
 * the anti-addiction callbacks and the count of answers on their way. Login and
 * GetCurrentAccessToken succeed only once a successful Init has answered, and StartupAntiAddiction
 * reports to the callbacks that InitAntiAddiction stored. The mutex is released before a caller's
 * callback runs, so a callback may call back into the SDK.
 */
#include "sdk/TapSdk.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace sdk {

namespace {

constexpr size_t kClientIdLength = 18;

struct State {
  std::mutex mutex;
  TapSdk::Behaviour behaviour;
  std::string clientId;
  bool initialized = false;
  bool initAnswered = false;
  int loginCalls = 0;
  bool antiAddictionReady = false;
  bool inGame = false;
  TapSdk::ResultCallback onResult;
  TapSdk::ErrorCallback onError;
  int pending = 0;  // answers not yet posted to the main thread
  std::condition_variable idle;
};

State& S() {
  static State state;
  return state;
}

TapSdk::Behaviour CurrentBehaviour() {
  std::lock_guard lock(S().mutex);
  return S().behaviour;
}

// Answers on a thread of the SDK's own, like the vendor's library; the answer is handed to the main thread.
void Answer(std::function<void()> onMainThread) {
  {
    // Counted before the thread starts, so that a WaitForPending right after the request already
    // sees it.
    std::lock_guard lock(S().mutex);
    ++S().pending;
  }
  std::thread([fn = std::move(onMainThread), hold = engine::HoldWorkerJob()]() mutable {
    // The order matters: the answer is posted before the hold is released and before the count
    // drops, so a count of zero means that every answer is in the main thread's queue.
    engine::PostToMainThread(std::move(fn));
    hold.reset();
    std::lock_guard lock(S().mutex);
    if (--S().pending == 0) S().idle.notify_all();
  }).detach();
}

// The length must match exactly and only ASCII letters and digits pass: 17 characters fail, and so
// do 18 with a hyphen among them.
bool ValidClientId(const std::string& id) {
  if (id.size() != kClientIdLength) return false;
  for (char c : id)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
  return true;
}

}  // namespace

// Success is decided at the call, but the flags change only when the answer runs. A Login made
// straight after Init, before that answer, therefore still gets error -1. A failed Init clears the
// initialized flag and leaves the earlier client id in place.
void TapSdk::Init(const std::string& clientId, InitCallback done) {
  Behaviour b = CurrentBehaviour();
  bool ok = !b.initFails && ValidClientId(clientId);
  Answer([clientId, ok, done = std::move(done)] {
    {
      std::lock_guard lock(S().mutex);
      S().initialized = ok;
      S().initAnswered = true;
      if (ok) S().clientId = clientId;
    }
    if (!ok) engine::LogWarning("TapSdk: initialisation failed");
    if (done) done(ok, ok ? std::string() : std::string("client id refused"));
  });
}

bool TapSdk::InitAnswered() {
  std::lock_guard lock(S().mutex);
  return S().initAnswered;
}

int TapSdk::LoginCalls() {
  std::lock_guard lock(S().mutex);
  return S().loginCalls;
}

bool TapSdk::IsInitialized() {
  std::lock_guard lock(S().mutex);
  return S().initialized;
}

const std::string& TapSdk::ClientId() { return S().clientId; }

void TapSdk::GetCurrentAccessToken(TokenCallback done) {
  Behaviour b = CurrentBehaviour();
  bool ready = IsInitialized();
  Answer([b, ready, done = std::move(done)] {
    if (!ready) return done(std::nullopt, TapError{-1, "SDK not initialised"});
    // Neither a token nor an error means that nobody is logged in, which callers must tell apart
    // from a failure.
    if (!b.hasStoredToken) return done(std::nullopt, std::nullopt);
    done(std::string("token-") + b.unionid, std::nullopt);
  });
}

void TapSdk::Login(TokenCallback done) {
  {
    std::lock_guard lock(S().mutex);
    ++S().loginCalls;
  }
  Behaviour b = CurrentBehaviour();
  bool ready = IsInitialized();
  Answer([b, ready, done = std::move(done)] {
    if (!ready) return done(std::nullopt, TapError{-1, "SDK not initialised"});
    // An error outranks a cancellation: with both flags set the caller gets 10001. A cancelled
    // login answers with neither token nor error.
    if (b.loginFails) return done(std::nullopt, TapError{10001, "login failed"});
    if (b.loginCancelled) return done(std::nullopt, std::nullopt);
    {
      std::lock_guard lock(S().mutex);
      // Changes the shared behaviour, not the snapshot b, so that requests made from now on,
      // including those from the callback below, find a stored token.
      S().behaviour.hasStoredToken = true;
    }
    done(std::string("token-") + b.unionid, std::nullopt);
  });
}

void TapSdk::GetProfile(ProfileCallback done) {
  Behaviour b = CurrentBehaviour();
  Answer([b, done = std::move(done)] {
    if (b.profileFails || !b.hasStoredToken) return done(std::nullopt, TapError{10002, "no profile"});
    done(TapProfile{b.unionid, "player"}, std::nullopt);
  });
}

// Answers nothing itself: a malformed client id shows only later, as the error of
// StartupAntiAddiction. A second call replaces both callbacks.
void TapSdk::InitAntiAddiction(const std::string& clientId, bool /*useTimeLimit*/, bool /*usePaymentLimit*/,
                               bool /*showSwitchAccount*/, ResultCallback onResult, ErrorCallback onError) {
  std::lock_guard lock(S().mutex);
  S().antiAddictionReady = ValidClientId(clientId);
  S().onResult = std::move(onResult);
  S().onError = std::move(onError);
}

void TapSdk::StartupAntiAddiction(const std::string& /*userId*/) {
  Behaviour b = CurrentBehaviour();
  Answer([b] {
    ResultCallback onResult;
    ErrorCallback onError;
    bool ready;
    {
      // The callbacks are copied out under the lock and called after it, since the mutex is not
      // recursive and a callback that called EnterGame would otherwise deadlock.
      std::lock_guard lock(S().mutex);
      onResult = S().onResult;
      onError = S().onError;
      ready = S().antiAddictionReady;
    }
    if (!ready || b.antiAddictionErrors) {
      if (onError) onError(ready ? "anti-addiction service error" : "anti-addiction module not initialised");
      return;
    }
    if (onResult) onResult(b.antiAddictionCode);
  });
}

void TapSdk::EnterGame() {
  std::lock_guard lock(S().mutex);
  S().inGame = true;
}

void TapSdk::LeaveGame() {
  std::lock_guard lock(S().mutex);
  S().inGame = false;
}

bool TapSdk::InGame() {
  std::lock_guard lock(S().mutex);
  return S().inGame;
}

void TapSdk::SetBehaviour(const Behaviour& behaviour) {
  std::lock_guard lock(S().mutex);
  S().behaviour = behaviour;
}

TapSdk::Behaviour TapSdk::GetBehaviour() { return CurrentBehaviour(); }

void TapSdk::WaitForPending() {
  std::unique_lock lock(S().mutex);
  S().idle.wait(lock, [] { return S().pending == 0; });
}

void TapSdk::ResetForTests() {
  WaitForPending();
  std::lock_guard lock(S().mutex);
  S().behaviour = Behaviour{};
  S().clientId.clear();
  S().initialized = false;
  S().initAnswered = false;
  S().loginCalls = 0;
  S().antiAddictionReady = false;
  S().inGame = false;
  S().onResult = nullptr;
  S().onError = nullptr;
}

}  // namespace sdk
