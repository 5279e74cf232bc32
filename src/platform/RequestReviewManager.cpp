/*
 * Decides from the chapter and the saved state whether to ask for a review, and leads the player
 * through the popups. The first round asks directly; the second starts with a follow-up question
 * that leads to the review or the feedback question. A shared Flow travels through the button
 * actions and holds the caller's callback until some branch finishes it. The saved state moves
 * from None to More or Done, and from More to Done.
 */
#include "platform/RequestReviewManager.h"

#include <memory>
#include <utility>

#include "config/Define.h"
#include "config/Setting.h"
#include "engine/base/Log.h"
#include "platform/LinkOpener.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

#ifndef TL_STORE_PAGE_URL
#define TL_STORE_PAGE_URL "https://store.example.org/app/threadlight"
#endif

namespace vask::util {

namespace {

using UIExtension::PopupMessage;
using UIExtension::PopupMessageUtility;
using Review = DataManager::GameReview;
using global::Shown;
using global::TextId;

RequestReviewManager::Handler& CurrentHandler() {
  static RequestReviewManager::Handler handler;
  return handler;
}

// One request: its callback runs once, whichever way the flow ends.
struct Flow {
  std::function<void()> callback;
  void Finish() {
    // The callback is moved out and the member emptied before the call, so a second Finish, even
    // from inside the callback, finds nothing to run.
    auto fn = std::move(callback);
    callback = nullptr;
    if (fn) fn();
  }
};
using FlowPtr = std::shared_ptr<Flow>;

std::string Text(Shown text) { return Manager::StringTable().Lang(TextId(text)).content; }
void SetState(Review state) { DataManager::SetGameReviewCheck(static_cast<int>(state)); }
void OpenStorePage() { plugin::LinkOpener::Open(RequestReviewManager::StorePageUrl()); }

// A two-button question. A button's action runs after the popup is closed; a popup closed any other way
// (the back key) ends the flow with the state unchanged.
void Ask(const FlowPtr& flow, Shown text, Shown yesText, Shown noText, std::function<void()> onYes,
         std::function<void()> onNo) {
  PopupMessageUtility* popups = PopupMessageUtility::Get();
  PopupMessage* popup = popups ? popups->CreateMessage(PopupMessageUtility::MessageType::TwoButton) : nullptr;
  if (!popup) {
    engine::LogWarning("RequestReview: no popup layer; the request is skipped");
    flow->Finish();
    return;
  }
  // Shared by both buttons and the close action, so that only the first of them counts.
  auto answered = std::make_shared<bool>(false);
  auto press = [popup, answered](const char* log, const std::function<void()>& then) {
    return [popup, answered, log, then] {
      if (*answered) return;
      *answered = true;
      engine::LogInfo(log);
      // The answer must be marked before this call: closing the popup runs the close action below,
      // which would otherwise finish the flow before the button's own action has run.
      popup->Dispose();
      then();
    };
  };
  popup->SetupElement(Text(text), Text(yesText), press("Request OK", onYes), Text(noText), press("Request NO", onNo),
                      [flow, answered] {
                        if (!*answered) flow->Finish();
                      });
}

// A refusal in the first round saves More, which leaves the second round open; with last set it
// saves Done, and no further question follows.
void AskReview(const FlowPtr& flow, bool last) {
  Ask(
      flow, Shown::ReviewQuestion, Shown::ReviewYes, Shown::ReviewNo,
      [flow] {
        OpenStorePage();
        SetState(Review::Done);
        flow->Finish();
      },
      [flow, last] {
        SetState(last ? Review::Done : Review::More);
        flow->Finish();
      });
}

void AskFeedback(const FlowPtr& flow) {
  Ask(
      flow, Shown::FeedbackQuestion, Shown::FeedbackYes, Shown::FeedbackNo,
      [flow] {
        OpenStorePage();
        SetState(Review::Done);
        flow->Finish();
      },
      [flow] {
        SetState(Review::Done);
        flow->Finish();
      });
}

// Neither button changes the state here; that is left to the question that follows. Closing either
// popup with the back key therefore keeps More.
void AskFollowUp(const FlowPtr& flow) {
  Ask(flow, Shown::ReviewFollowUp, Shown::ReviewFollowUpYes, Shown::ReviewFollowUpNo, [flow] { AskReview(flow, true); }, [flow] { AskFeedback(flow); });
}

}  // namespace

void RequestReviewManager::RequestReview(int value, std::function<void()> callback) {
  auto flow = std::make_shared<Flow>();
  flow->callback = std::move(callback);
  // An installed handler gets every request with its unchanged value, before the chapter and the
  // state are looked at.
  if (CurrentHandler()) {
    CurrentHandler()(value, [flow] { flow->Finish(); });
    return;
  }
  // Integer division drops the lower digits of the chat id and leaves the chapter.
  const int chapter = value / global::Define::CHAPTER_DIGIT_VAR;
  const auto state = static_cast<Review>(DataManager::GetGameReviewCheck());
  const CoreSystem::Setting& setting = CoreSystem::Setting::Instance();
  // The chapter must match exactly, so a first request that comes after this chapter is skipped.
  // The second step needs the state More as well, which only a refusal in the first round sets.
  if (state == Review::None && chapter == setting.ToInt(CoreSystem::Setting::REVIEW_REQUEST_STEP_1_CHAPTER)) {
    AskReview(flow, false);
  } else if (state == Review::More && chapter == setting.ToInt(CoreSystem::Setting::REVIEW_REQUEST_STEP_2_CHAPTER)) {
    AskFollowUp(flow);
  } else {
    flow->Finish();
  }
}

const std::string& RequestReviewManager::StorePageUrl() {
  static const std::string url = TL_STORE_PAGE_URL;
  return url;
}

void RequestReviewManager::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace vask::util
