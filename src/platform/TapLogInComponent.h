#pragma once
// The login gate of the Chinese app store: on the title it checks the store account, offers a login window
// when there is none, and hands the logged-in player to the store's anti-addiction module, which decides
// whether the player may play now. The window blocks the title until the module says yes (code 500).
// Every SDK answer arrives later on the main thread; answers for a component that is gone are dropped.
#include <memory>
#include <string>

#include "engine/scene/Component.h"

namespace engine {
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

class TapLogInComponent : public engine::Component {
 public:
  static constexpr int CALLBACK_CODE_REAL_NAME_STOP = 9002;
  static constexpr int CALLBACK_CODE_NIGHT_STRICT = 1030;
  static constexpr int CALLBACK_CODE_LOGIN_SUCCESS = 500;
  static constexpr const char* WindowTemplate = "Prefabs/Title/TapLoginWindow";

  engine::Text* Text_Title = nullptr;
  engine::GameObject* _tipsCancel = nullptr;
  engine::GameObject* _tipsExit = nullptr;
  vask::UIExtension::Button* taploginButton = nullptr;
  vask::UIExtension::Button* tapReloginButton = nullptr;
  vask::UIExtension::Button* tapExitButton = nullptr;
  std::string gameIdentifier;
  bool useTimeLimit = true;
  bool usePaymentLimit = true;
  bool showSwitchAccount = false;
  bool TapLoginIsInProcess = false;

  // The instance; logs an error and answers null when no scene object carries the component.
  static TapLogInComponent* Get();
  // Builds the login window from its template under `parent` (the title); null, logged, when it cannot.
  static TapLogInComponent* CreateWindow(engine::GameObject* parent);
  // A login window is up: the title waits.
  static bool IsBlocking();

  void TapLogInOnClick();
  void ExitGame();
  void CheckLoginWindow();
  void OnClockClose();

  // The module's answers (also what tests drive).
  void OnAntiAddictionResult(int code);
  void OnAntiAddictionError(const std::string& message);

  bool WindowShown() const;
  bool LoginButtonShown() const;

  static void DeclareFields(engine::FieldTable<TapLogInComponent>& table);

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Routine DoCheckLoginWindow();
  void FetchProfileAndStart();
  void StartAntiAddictionFor(const std::string& unionid);
  void ShowLoginWindow();
  void ShowWindow(bool on);
  static void ShowObject(engine::GameObject* object, bool on);
  // Held by the component; SDK answers check it before they touch the component.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
