#include "platform/BiTrackingManager.h"

#include <memory>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::util {

namespace {
constexpr size_t kKeptEvents = 64;
std::unique_ptr<BiTrackingManager>& Slot() {
  static std::unique_ptr<BiTrackingManager> instance;
  return instance;
}
}  // namespace

BiTrackingManager& BiTrackingManager::Instance() {
  if (!Slot()) Slot() = std::make_unique<BiTrackingManager>();
  return *Slot();
}

void BiTrackingManager::ResetForTests() { Slot().reset(); }

void BiTrackingManager::SendEvent(const std::string& actionType, const std::string& actionName,
                                  const std::string& details) {
  engine::LogInfo(engine::Format("BiTracking {0} {1} {2}", actionType, actionName, details));
  events_.push_back({actionType, actionName, details});
  if (events_.size() > kKeptEvents) events_.pop_front();
}

}  // namespace vask::util
