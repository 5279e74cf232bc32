/*
 * Carries the cloud save and load flows from the player's question to the result popup. After the
 * player confirms, a waiting popup goes up and the adapter gets the request with the storage as
 * listener; the answer returns through OnSaveComplete or OnLoadComplete. A download is checked
 * first and put in place by ApplyDownload when the player confirms the result. The storage keeps
 * two things between these steps: the open waiting popup and the action Load was given.
 */
#include "platform/UserGameDataStorage.h"

#include <memory>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "platform/PluginManager.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace {

namespace wire = Fernhollow::API::UserGameData;
using vask::UIExtension::PopupMessage;
using vask::UIExtension::PopupMessageUtility;
using vask::util::DataManager;

// Holds the one storage behind a reference, so Instance can fill it on first use and ResetForTests
// can empty it.
std::unique_ptr<UserGameDataStorage>& Storage() {
  static std::unique_ptr<UserGameDataStorage> storage;
  return storage;
}

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

// Answers null, with a warning, when there is no popup layer or it makes no popup. Callers have to
// test for that.
PopupMessage* NewPopup(PopupMessageUtility::MessageType type) {
  PopupMessageUtility* popups = PopupMessageUtility::Get();
  PopupMessage* popup = popups ? popups->CreateMessage(type) : nullptr;
  if (!popup) engine::LogWarning("UserGameDataStorage: no popup layer");
  return popup;
}

// The two-button question; the first button runs `go`, either closes it.
void Ask(int text, std::function<void()> go) {
  PopupMessage* popup = NewPopup(PopupMessageUtility::MessageType::TwoButton);
  // Without a popup the player cannot agree, so go is not run and nothing is sent.
  if (!popup) return;
  popup->SetupElement(
      Lang(text), Lang(UserGameDataStorage::CONFIRM_TEXT),
      [popup, go = std::move(go)] {
        // Runs before the question is disposed, so the waiting popup is already up when the
        // question goes away.
        go();
        popup->Dispose();
      },
      Lang(UserGameDataStorage::CANCEL_TEXT), [popup] { popup->Dispose(); }, nullptr);
}

}  // namespace

UserGameDataStorage& UserGameDataStorage::Instance() {
  auto& storage = Storage();
  if (!storage) storage = std::make_unique<UserGameDataStorage>();
  return *storage;
}

// References obtained from Instance before this call are dangling afterwards.
void UserGameDataStorage::ResetForTests() { Storage().reset(); }

vask::plugin::GameServiceSDKAdapter& UserGameDataStorage::Adapter() {
  // Looked up on every call, so the plugin manager's adapter takes over from the fallback as soon
  // as it exists.
  if (vask::plugin::GameServiceSDKAdapter* adapter = vask::plugin::PluginManager::Get()->GameService()) return *adapter;
  static vask::plugin::GameServiceSDKAdapter own;  // before the plugins are made (tools, tests)
  return own;
}

void UserGameDataStorage::Save() {
  Ask(SAVE_QUESTION_TEXT, [] {
    UserGameDataStorage& storage = Instance();
    // Goes up before the request is made, so the answer finds the popup it has to close.
    storage.ShowWaitingPopup();
    // The upload is what is on disk: the position and the chat's shown rows are written first.
    DataManager::TryToSaveUserGameData();
    Adapter().SaveGameDataToServer(&storage);
  });
}

void UserGameDataStorage::Load(std::function<void()> myOnCompleteCallBack) {
  // Stored before the question is asked and replaced by each new Load. If the player declines, it
  // stays held but does not run, since ApplyDownload is what calls it.
  Instance()._onCompleteCallBack = std::move(myOnCompleteCallBack);
  Ask(LOAD_QUESTION_TEXT, [] {
    UserGameDataStorage& storage = Instance();
    storage.ShowWaitingPopup();
    Adapter().LoadGameDataFromServer(&storage);
  });
}

void UserGameDataStorage::ShowWaitingPopup() {
  // An earlier waiting popup is closed first, because _waitingPopUp can track one at a time.
  CloseWaitingPopup();
  PopupMessage* popup = NewPopup(PopupMessageUtility::MessageType::NoButton);
  if (!popup) return;
  _waitingPopUp = popup;
  // Closed by the answer, or by the back key: either way it is no longer ours to close.
  popup->SetupElement(Lang(WAITING_TEXT), [this, popup] {
    // The comparison keeps the late close of an old popup from clearing the pointer to a newer
    // one.
    if (_waitingPopUp == popup) _waitingPopUp = nullptr;
  });
}

void UserGameDataStorage::CloseWaitingPopup() {
  if (PopupMessage* popup = _waitingPopUp) {
    // Cleared before Dispose, so the popup's close callback no longer matches and finds nothing to
    // do.
    _waitingPopUp = nullptr;
    popup->Dispose();
  }
}

void UserGameDataStorage::ShowResult(const std::string& text, std::function<void()> then) {
  PopupMessage* popup = NewPopup(PopupMessageUtility::MessageType::OneButton);
  if (!popup) {
    // With no popup there is no button to press, so the follow-up runs at once. A checked download
    // is still applied this way.
    if (then) then();
    return;
  }
  popup->SetupElement(text, Lang(CONFIRM_TEXT), [popup, then = std::move(then)] {
    if (then) then();
    popup->Dispose();
  }, nullptr);
}

// The result code's name goes into the log in both cases, but into the player's text only on
// failure.
void UserGameDataStorage::OnSaveComplete(const wire::ResponseData& response) {
  CloseWaitingPopup();
  const std::string name(wire::ResultCodeName(response.resultCode));
  engine::LogInfo("UserGameDataStorage.OnSaveComplete: " + name);
  ShowResult(response.resultCode == wire::ResultCode::SUCCESS ? Lang(SAVE_DONE_TEXT)
                                                               : engine::Format(Lang(SAVE_FAILED_TEXT), name));
}

void UserGameDataStorage::OnLoadComplete(const wire::ResponseData& response) {
  const std::string name(wire::ResultCodeName(response.resultCode));
  engine::LogInfo("UserGameDataStorage.OnLoadComplete: " + name);
  CloseWaitingPopup();
  if (response.resultCode != wire::ResultCode::SUCCESS) {
    ShowResult(engine::Format(Lang(LOAD_FAILED_TEXT), name));
    return;
  }
  // Checked before the player is told it worked: a copy that cannot be put in place changes nothing.
  auto container = wire::ParseGameDataContainer(response.GameData);
  // A container that cannot be parsed is turned into a failed status, so the single test below
  // covers both parse errors and refused save data.
  engine::SaveStatus checked = container ? DataManager::CheckDownloadedSaveData(*container.value)
                                         : engine::SaveStatus{engine::SaveError::NotASaveFile, "GameData: " + container.error};
  if (!checked.Ok()) {
    engine::LogError("UserGameDataStorage: the download is refused: " + checked.message);
    // The player sees the general RESPONSE_ERROR name; the exact reason is in the log.
    ShowResult(engine::Format(Lang(LOAD_FAILED_TEXT), std::string(wire::ResultCodeName(wire::ResultCode::RESPONSE_ERROR))));
    return;
  }
  // Copied because the button is pressed after this call has returned, when the response may be
  // gone.
  std::string gameData = response.GameData;
  ShowResult(Lang(LOAD_DONE_TEXT), [this, gameData = std::move(gameData)] { ApplyDownload(gameData); });
}

// Parses the text again, since only the string was kept while the popup waited. A failure here is
// shown as INTERNAL_ERROR and returns before the held action, which therefore does not run.
void UserGameDataStorage::ApplyDownload(const std::string& gameData) {
  auto container = wire::ParseGameDataContainer(gameData);
  engine::SaveStatus status = container ? DataManager::ApplyDownloadedSaveData(*container.value)
                                        : engine::SaveStatus{engine::SaveError::NotASaveFile, container.error};
  if (!status.Ok()) {
    engine::LogError("UserGameDataStorage: the download could not be put in place: " + status.message);
    ShowResult(engine::Format(Lang(LOAD_FAILED_TEXT), std::string(wire::ResultCodeName(wire::ResultCode::INTERNAL_ERROR))));
    return;
  }
  // Run once: a later download needs a new Load.
  auto action = std::move(_onCompleteCallBack);
  // A moved-from std::function has an unspecified value, so it is emptied explicitly. This happens
  // before the call, so an action that starts another Load can store its own callback without
  // losing it.
  _onCompleteCallBack = nullptr;
  if (action) action();
}
