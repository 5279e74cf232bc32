/*
 * Runs the login gate as a chain of SDK callbacks. Awake puts the window up without its login
 * button, and Start waits for the SDK, asks for a stored token and registers the anti-addiction
 * callbacks. A token, stored or fresh from a click, leads to the profile, whose unionid starts the
 * anti-addiction module, and the module's code then hides the window or offers the login again.
 * Failures along the chain end in ShowLoginWindow, which also frees the button for another try.
 */
#include "platform/TapLogInComponent.h"

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Runtime.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Text.h"
#include "sdk/TapSdk.h"
#include "shell/kit/Button.h"

namespace {
// Returns a reference to the static pointer, so callers can replace or clear the cached instance
// as well as read it.
TapLogInComponent*& Cached() {
  static TapLogInComponent* instance = nullptr;
  return instance;
}

// Runs `fn` on the component only while it lives.
template <class F>
auto Guarded(const std::shared_ptr<bool>& alive, TapLogInComponent* self, F fn) {
  // The weak pointer does not keep the flag alive, so it expires once OnDestroy drops the
  // component's own reference. The expiry test must come first: self may already be freed memory
  // by then, and IsDestroyed would read it.
  return [weak = std::weak_ptr<bool>(alive), self, fn](auto&&... args) {
    if (weak.expired() || self->IsDestroyed()) return;
    fn(self, std::forward<decltype(args)>(args)...);
  };
}

void LogNotLoggedIn(const std::optional<sdk::TapError>& error) {
  if (error)
    engine::LogInfo(engine::Format("TapLogIn: not logged in ({0}) {1}", error->code, error->message));
  else
    engine::LogInfo("TapLogIn: not logged in");
}
}  // namespace

// A destroyed or missing entry triggers a new scene search. A failed search leaves null in the
// cache, so the next call searches again.
TapLogInComponent* TapLogInComponent::Get() {
  TapLogInComponent*& cached = Cached();
  if (cached && !cached->IsDestroyed()) return cached;
  cached = engine::Scene::FindObjectOfType<TapLogInComponent>(true);
  if (!cached) engine::LogError("No gameObject found that TapLogInComponent is attached");
  return cached;
}

TapLogInComponent* TapLogInComponent::CreateWindow(engine::GameObject* parent) {
  auto tmpl = engine::LoadTemplateCached(WindowTemplate);
  if (!tmpl) return nullptr;
  engine::SceneLoadResult built = tmpl->Build(parent);
  // The reason for a failed build travels in built.error, so it is logged here before the result
  // is dropped.
  if (!built.root) {
    engine::LogError("TapLogIn: " + built.error);
    return nullptr;
  }
  auto* gate = built.root->GetComponent<TapLogInComponent>();
  if (!gate) engine::LogError(std::string("TapLogIn: ") + WindowTemplate + " has no TapLogInComponent");
  return gate;
}

// Looks the component up itself instead of through Get, so asking while there is no window logs no
// error. The cache is read but not updated.
bool TapLogInComponent::IsBlocking() {
  TapLogInComponent* cached = Cached();
  if (!cached || cached->IsDestroyed()) cached = engine::Scene::FindObjectOfType<TapLogInComponent>(true);
  return cached && !cached->IsDestroyed() && cached->WindowShown();
}

// Ties each field name to its member. TapLoginIsInProcess is left out because it is running state
// and starts as false.
void TapLogInComponent::DeclareFields(engine::FieldTable<TapLogInComponent>& table) {
  table.Field("Text_Title", &TapLogInComponent::Text_Title)
      .Field("_tipsCancel", &TapLogInComponent::_tipsCancel)
      .Field("_tipsExit", &TapLogInComponent::_tipsExit)
      .Field("taploginButton", &TapLogInComponent::taploginButton)
      .Field("tapReloginButton", &TapLogInComponent::tapReloginButton)
      .Field("tapExitButton", &TapLogInComponent::tapExitButton)
      .Field("gameIdentifier", &TapLogInComponent::gameIdentifier)
      .Field("useTimeLimit", &TapLogInComponent::useTimeLimit)
      .Field("usePaymentLimit", &TapLogInComponent::usePaymentLimit)
      .Field("showSwitchAccount", &TapLogInComponent::showSwitchAccount);
}

// The window goes up at once, so IsBlocking is true while the token check is still running. The
// login button and both tips stay hidden until an answer calls for them. Buttons missing from the
// template are skipped.
void TapLogInComponent::Awake() {
  Cached() = this;
  ShowWindow(true);
  ShowObject(taploginButton ? taploginButton->Owner() : nullptr, false);
  ShowObject(_tipsCancel, false);
  ShowObject(_tipsExit, false);
  if (taploginButton) taploginButton->AddOnClick([this] { TapLogInOnClick(); });
  if (tapReloginButton) tapReloginButton->AddOnClick([this] { TapLogInOnClick(); });
  if (tapExitButton) tapExitButton->AddOnClick([this] { ExitGame(); });
}

void TapLogInComponent::Start() { CheckLoginWindow(); }

void TapLogInComponent::OnDestroy() {
  *alive_ = false;
  // Dropping the last strong reference is what makes the pending Guarded callbacks return early.
  alive_.reset();
  // Another instance may have put itself in the cache in its Awake, and that entry must survive
  // this one's end.
  if (Cached() == this) Cached() = nullptr;
}

void TapLogInComponent::CheckLoginWindow() { StartRoutine(DoCheckLoginWindow()); }

engine::Routine TapLogInComponent::DoCheckLoginWindow() {
  // The SDK is initialised at start-up; its answer may still be on its way.
  co_await engine::WaitUntil(&sdk::TapSdk::InitAnswered);
  // Having no token is a normal first visit and is not logged; an error is. Both open the login
  // window, while a stored token skips the login and goes straight to the profile.
  sdk::TapSdk::GetCurrentAccessToken(Guarded(
      alive_, this, [](TapLogInComponent* self, std::optional<std::string> token, std::optional<sdk::TapError> error) {
        if (error || !token) {
          if (error) LogNotLoggedIn(error);
          self->ShowLoginWindow();
          return;
        }
        self->FetchProfileAndStart();
      }));
  // An empty gameIdentifier falls back to the client id the SDK was given.
  const std::string id = gameIdentifier.empty() ? sdk::TapSdk::ClientId() : gameIdentifier;
  // The module's later verdicts, including those caused by StartupAntiAddiction, come back through
  // these two callbacks.
  sdk::TapSdk::InitAntiAddiction(
      id, useTimeLimit, usePaymentLimit, showSwitchAccount,
      Guarded(alive_, this, [](TapLogInComponent* self, int code) { self->OnAntiAddictionResult(code); }),
      Guarded(alive_, this,
              [](TapLogInComponent* self, const std::string& message) { self->OnAntiAddictionError(message); }));
}

// Old tips are cleared even when the click is otherwise ignored. The flag is set before Login is
// called, so a second click during a running login starts nothing. ShowLoginWindow or the success
// code clears it again.
void TapLogInComponent::TapLogInOnClick() {
  ShowObject(_tipsCancel, false);
  ShowObject(_tipsExit, false);
  if (TapLoginIsInProcess) return;
  TapLoginIsInProcess = true;
  sdk::TapSdk::Login(Guarded(
      alive_, this, [](TapLogInComponent* self, std::optional<std::string> token, std::optional<sdk::TapError> error) {
        if (error || !token) {
          // No token and no error: the player backed out of the store's login; the button works again.
          LogNotLoggedIn(error);
          self->ShowLoginWindow();
          return;
        }
        self->FetchProfileAndStart();
      }));
}

// Shared by the stored-token path and the click path. A missing profile counts as not logged in,
// even when no error came with it.
void TapLogInComponent::FetchProfileAndStart() {
  sdk::TapSdk::GetProfile(Guarded(
      alive_, this, [](TapLogInComponent* self, std::optional<sdk::TapProfile> profile, std::optional<sdk::TapError> error) {
        if (error || !profile) {
          LogNotLoggedIn(error);
          self->ShowLoginWindow();
          return;
        }
        self->StartAntiAddictionFor(profile->unionid);
      }));
}

void TapLogInComponent::StartAntiAddictionFor(const std::string& unionid) {
  // The module is started with this id, so an empty one is treated like a failed login.
  if (unionid.empty()) {
    LogNotLoggedIn(std::nullopt);
    ShowLoginWindow();
    return;
  }
  sdk::TapSdk::StartupAntiAddiction(unionid);
}

// ShowLoginWindow comes before the tip in each refusal. Code 9002, for example, brings back the
// window and login button and then shows _tipsCancel, while 1030 shows _tipsExit instead.
void TapLogInComponent::OnAntiAddictionResult(int code) {
  switch (code) {
    case CALLBACK_CODE_LOGIN_SUCCESS:
      sdk::TapSdk::EnterGame();
      TapLoginIsInProcess = false;
      // Hiding the window makes IsBlocking false, which lets the title go on.
      ShowWindow(false);
      return;
    case CALLBACK_CODE_REAL_NAME_STOP:
      ShowLoginWindow();
      ShowObject(_tipsCancel, true);
      return;
    case CALLBACK_CODE_NIGHT_STRICT:
      ShowLoginWindow();
      ShowObject(_tipsExit, true);
      return;
    default:
      // A code the game does not know would leave the window with no way on: offer the login again.
      engine::LogWarning(engine::Format("TapLogIn: anti-addiction code {0} is not known", code));
      ShowLoginWindow();
      return;
  }
}

// The player gets the login window with the same tip as for code 1030, and the SDK is told that
// the game was left.
void TapLogInComponent::OnAntiAddictionError(const std::string& message) {
  engine::LogWarning("TapLogIn: anti-addiction error: " + message);
  ShowLoginWindow();
  ShowObject(_tipsExit, true);
  sdk::TapSdk::LeaveGame();
}

void TapLogInComponent::ExitGame() { engine::Runtime::Quit(); }

void TapLogInComponent::OnClockClose() {
  ShowWindow(false);
  engine::LogInfo("Close");
}

bool TapLogInComponent::WindowShown() const { return Owner()->ActiveSelf(); }

// A missing button counts as not shown, and a button switched on inside a hidden window does too.
bool TapLogInComponent::LoginButtonShown() const {
  return taploginButton && taploginButton->Owner()->ActiveSelf() && WindowShown();
}

// Clearing the flag last step makes TapLogInOnClick accept clicks again. Tips are left as they
// are; callers switch one on afterwards, and the next click hides them.
void TapLogInComponent::ShowLoginWindow() {
  ShowWindow(true);
  ShowObject(taploginButton ? taploginButton->Owner() : nullptr, true);
  TapLoginIsInProcess = false;
}

void TapLogInComponent::ShowWindow(bool on) { Owner()->SetActive(on); }

// Accepts null, so a template may lack a tip or button without each caller testing for it.
void TapLogInComponent::ShowObject(engine::GameObject* object, bool on) {
  if (object) object->SetActive(on);
}
