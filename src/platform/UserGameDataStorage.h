#pragma once
// The cloud copy as the player sees it: the question, the waiting popup, the result, and a download put in
// place. One storage for the whole application; only one flow runs at a time (the waiting popup covers the
// screen). Answers arrive on the main thread through IDataServerCallbackListener.
#include <functional>

#include "config/ShownTexts.h"
#include "platform/GameServiceSDKAdapter.h"
#include "platform/IDataServerCallbackListener.h"

namespace vask::UIExtension {
class PopupMessage;
}

class UserGameDataStorage : public vask::net::IDataServerCallbackListener {
 public:
  // Interface texts of the flows.
  static constexpr int CONFIRM_TEXT = vask::global::TextId(vask::global::Shown::Confirm);
  static constexpr int CANCEL_TEXT = vask::global::TextId(vask::global::Shown::Decline);
  static constexpr int WAITING_TEXT = vask::global::TextId(vask::global::Shown::Waiting);
  static constexpr int SAVE_QUESTION_TEXT = vask::global::TextId(vask::global::Shown::CloudSaveQuestion);
  static constexpr int SAVE_DONE_TEXT = vask::global::TextId(vask::global::Shown::CloudSaveDone);
  static constexpr int SAVE_FAILED_TEXT = vask::global::TextId(vask::global::Shown::CloudSaveFailed);
  static constexpr int LOAD_QUESTION_TEXT = vask::global::TextId(vask::global::Shown::CloudLoadQuestion);
  static constexpr int LOAD_DONE_TEXT = vask::global::TextId(vask::global::Shown::CloudLoadDone);
  static constexpr int LOAD_FAILED_TEXT = vask::global::TextId(vask::global::Shown::CloudLoadFailed);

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
