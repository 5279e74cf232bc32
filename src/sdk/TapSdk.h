#pragma once
// Stand-in for the Chinese app store's login SDK and its anti-addiction module. It behaves like the vendor's:
// every call answers later, from a worker thread of its own, and the answer reaches the game through
// engine::PostToMainThread, so callbacks always run on the main thread in a later frame. Tests (and the
// desktop build) choose what the "store" answers through Behaviour.
#include <functional>
#include <optional>
#include <string>

namespace sdk {

struct TapProfile {
  std::string unionid;
  std::string name;
};

// An error raised by the SDK itself (the vendor's own error type).
struct TapError {
  int code = 0;
  std::string message;
};

class TapSdk {
 public:
  // What the stand-in store answers.
  struct Behaviour {
    bool initFails = false;             // Init reports an error
    bool hasStoredToken = true;         // a player logged in before
    bool loginFails = false;            // Login raises TapError
    bool loginCancelled = false;        // Login returns without a token
    bool profileFails = false;          // GetProfile raises TapError
    int antiAddictionCode = 500;        // result of StartupAntiAddiction (500: may play)
    bool antiAddictionErrors = false;   // StartupAntiAddiction reports an error instead
    std::string unionid = "desktop-player";
  };

  using TokenCallback = std::function<void(std::optional<std::string> token, std::optional<TapError> error)>;
  using ProfileCallback = std::function<void(std::optional<TapProfile> profile, std::optional<TapError> error)>;
  using ResultCallback = std::function<void(int code)>;
  using ErrorCallback = std::function<void(const std::string& message)>;
  using InitCallback = std::function<void(bool success, const std::string& message)>;

  // Initialises the SDK for the game's client id (18 characters). A malformed id fails like the vendor's.
  static void Init(const std::string& clientId, InitCallback done = nullptr);
  static bool IsInitialized();
  // Init has answered (successfully or not).
  static bool InitAnswered();
  static const std::string& ClientId();

  static void GetCurrentAccessToken(TokenCallback done);
  static void Login(TokenCallback done);
  // Logins asked for since the last reset.
  static int LoginCalls();
  static void GetProfile(ProfileCallback done);

  // The anti-addiction module.
  static void InitAntiAddiction(const std::string& clientId, bool useTimeLimit, bool usePaymentLimit,
                                bool showSwitchAccount, ResultCallback onResult, ErrorCallback onError);
  static void StartupAntiAddiction(const std::string& userId);
  static void EnterGame();
  static void LeaveGame();
  // Entered and not left.
  static bool InGame();

  static void SetBehaviour(const Behaviour& behaviour);
  static Behaviour GetBehaviour();
  // Waits for every answer still on its way to be posted (tests then run the main-thread queue).
  static void WaitForPending();
  static void ResetForTests();
};

}  // namespace sdk
