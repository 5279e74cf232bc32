#pragma once
// The cloud copy as the player sees it: the question, the waiting popup, the result, and a download put in
// place. One storage for the whole application; only one flow runs at a time (the waiting popup covers the
// screen). Answers arrive on the main thread through IDataServerCallbackListener.
#include <functional>

#include "platform/GameServiceSDKAdapter.h"
#include "platform/IDataServerCallbackListener.h"

namespace vask::UIExtension {
class PopupMessage;
}

class UserGameDataStorage : public vask::net::IDataServerCallbackListener {
 public:
  // Interface texts of the flows.
  static constexpr int CONFIRM_TEXT = 22;
  static constexpr int CANCEL_TEXT = 23;
  static constexpr int WAITING_TEXT = 27;
  static constexpr int SAVE_QUESTION_TEXT = 39;
  static constexpr int SAVE_DONE_TEXT = 40;
  static constexpr int SAVE_FAILED_TEXT = 41;
  static constexpr int LOAD_QUESTION_TEXT = 42;
  static constexpr int LOAD_DONE_TEXT = 43;
  static constexpr int LOAD_FAILED_TEXT = 45;

  static void Save();
  // `myOnCompleteCallBack` runs once, after a download was put in place.
  static void Load(std::function<void()> myOnCompleteCallBack);

  void OnSaveComplete(const Fernhollow::API::UserGameData::ResponseData& response) override;
  void OnLoadComplete(const Fernhollow::API::UserGameData::ResponseData& response) override;

  static UserGameDataStorage& Instance();
  // A waiting popup is up.
  bool Waiting() const { return _waitingPopUp != nullptr; }
  // A fresh storage (no held action, no popups).
  static void ResetForTests();

 private:
  void ShowWaitingPopup();
  void CloseWaitingPopup();
  // A one-button popup whose button closes it (and first runs `then`, when given).
  static void ShowResult(const std::string& text, std::function<void()> then = {});
  static vask::plugin::GameServiceSDKAdapter& Adapter();
  void ApplyDownload(const std::string& gameData);

  std::function<void()> _onCompleteCallBack;
  vask::UIExtension::PopupMessage* _waitingPopUp = nullptr;
};
