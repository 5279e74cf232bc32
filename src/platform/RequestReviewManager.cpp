#include "platform/RequestReviewManager.h"

#include <memory>
#include <utility>

namespace vask::util {

namespace {
RequestReviewManager::Handler& CurrentHandler() {
  static RequestReviewManager::Handler handler;
  return handler;
}
}  // namespace

void RequestReviewManager::RequestReview(int value, std::function<void()> callback) {
  if (!CurrentHandler()) {
    if (callback) callback();
    return;
  }
  // However often the flow reports back, the callback runs once.
  auto pending = std::make_shared<std::function<void()>>(std::move(callback));
  CurrentHandler()(value, [pending] {
    auto fn = std::move(*pending);
    *pending = nullptr;
    if (fn) fn();
  });
}

void RequestReviewManager::SetHandler(Handler handler) { CurrentHandler() = std::move(handler); }

}  // namespace vask::util
