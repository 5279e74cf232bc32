#pragma once
// The notification banner's message queue: stat changes, unlocks and script messages wait here, first in
// first out, until the banner shows them one at a time.
#include <deque>
#include <string>

namespace vask::util {

class NotificationUtility {
 public:
  enum class MessageType { StatChanged = 0, AchievementUnlocked = 1, HistoryUnlocked = 2, AlramMsg = 3 };

  struct MessageInfo {
    NotificationUtility::MessageType MessageType = NotificationUtility::MessageType::StatChanged;
    int Id = 0;      // character number for StatChanged, else 0
    int Amount = 0;  // stat change for StatChanged, else 0
    std::string textMsg;

    bool operator==(const MessageInfo&) const = default;
  };

  // The one instance of the process.
  static NotificationUtility& Ins();
  // Forgets the instance and everything queued.
  static void ResetForTests();

  // A message of that kind without character, amount or text.
  void Append(MessageType messageType);
  // A stat change of character `id` by `amount` (the change asked for, before any clamping).
  void Append(int id, int amount);
  // A message from the story script, shown as text alone.
  void Append(const std::string& msg);

  const std::deque<MessageInfo>& MessageQueue() const { return messageQueue; }
  bool IsRunning() const { return isRunning; }

 private:
  std::deque<MessageInfo> messageQueue;
  bool isRunning = false;
};

}  // namespace vask::util
