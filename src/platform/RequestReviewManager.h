#pragma once
// Review requests: when the player moves on to the next chapter the game may ask for a review. Until the
// review flow and its popups exist, every request is skipped and its callback runs at once.
#include <functional>

namespace vask::util {

class RequestReviewManager {
 public:
  using Handler = std::function<void(int value, std::function<void()> callback)>;

  // `value` is the current chat id; `callback` runs exactly once, when the flow has finished or was skipped.
  static void RequestReview(int value, std::function<void()> callback);

  // A flow that takes the requests in place of the skip (the review popups, tests); empty restores the skip.
  static void SetHandler(Handler handler);
};

}  // namespace vask::util
