#pragma once
// Review requests: when the player moves on to the next chapter the game may ask, at most twice in its life,
// for a review in the app store, or for feedback. The state lives in the option settings ("GameReviewCheck").
#include <functional>
#include <string>

namespace vask::util {

class RequestReviewManager {
 public:
  using Handler = std::function<void(int value, std::function<void()> callback)>;

  // `value` is the current chat id; `callback` runs exactly once, when the flow has finished or was skipped
  // (a question closed with the back key ends the flow and leaves the state as it was).
  static void RequestReview(int value, std::function<void()> callback);

  // The game's page in the app store (a build setting).
  static const std::string& StorePageUrl();

  // Takes the requests in place of the review flow (tests of the callers); empty restores the flow.
  static void SetHandler(Handler handler);
};

}  // namespace vask::util
