/*
 * Keeps the banner's queue in a single instance, built on the first call to Ins; each Append
 * overload adds one entry at the back.
 */
#include "shell/NotificationUtility.h"

#include <memory>

#include "engine/base/Format.h"
#include "engine/base/Log.h"

namespace vask::util {
namespace {

std::unique_ptr<NotificationUtility>& Instance() {
  static std::unique_ptr<NotificationUtility> instance;
  return instance;
}

}  // namespace

NotificationUtility& NotificationUtility::Ins() {
  auto& instance = Instance();
  if (!instance) instance = std::make_unique<NotificationUtility>();
  return *instance;
}

// Destroys the instance, so a reference taken from Ins earlier dangles; the next Ins call builds
// an empty queue.
void NotificationUtility::ResetForTests() { Instance().reset(); }

void NotificationUtility::Append(MessageType messageType) {
  messageQueue.push_back(MessageInfo{messageType, 0, 0, {}});
}

void NotificationUtility::Append(int id, int amount) {
  engine::LogInfo(engine::Format("Notification Appended: Id {0}, Amount {1}", id, amount));
  // The text is the literal word null, not an empty string.
  messageQueue.push_back(MessageInfo{MessageType::StatChanged, id, amount, "null"});
}

void NotificationUtility::Append(const std::string& msg) {
  messageQueue.push_back(MessageInfo{MessageType::AlramMsg, 0, 0, msg});
}

}  // namespace vask::util
