#pragma once
// The notification banner: stat changes, unlocks and script messages wait in a queue, first in first out,
// and the banner slides down from the top edge to show them one at a time, waits, and slides back up.
#include <cstdint>
#include <deque>
#include <memory>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Routine.h"
#include "engine/scene/Tween.h"

namespace engine {
class Image;
class Sprite;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::util {

class NotificationUtility : public engine::Component {
 public:
  enum class MessageType { StatChanged = 0, AchievementUnlocked = 1, HistoryUnlocked = 2, AlramMsg = 3 };

  struct MessageInfo {
    NotificationUtility::MessageType MessageType = NotificationUtility::MessageType::StatChanged;
    int Id = 0;      // character number for StatChanged, the achievement for AchievementUnlocked, else 0
    int Amount = 0;  // stat change for StatChanged, else 0
    std::string textMsg;

    bool operator==(const MessageInfo&) const = default;
  };

  static constexpr float kSlideSeconds = 0.85f;

  NotificationUtility();
  ~NotificationUtility() override;

  // The banner of the scene (inactive ones included). A scene without one is an error that is logged; a
  // stand-in that only queues is handed out then, so no message of the story is lost.
  static NotificationUtility& Ins();
  // Forgets the cached banner and the stand-in with everything queued.
  static void ResetForTests();

  // Called once at start-up: the banner hidden above its resting place with an empty queue.
  void Initialize();

  // A message of that kind without character, amount or text.
  // `id`: the achievement or history entry unlocked, named in the banner (0: the general line alone).
  void Append(MessageType messageType, int id = 0);
  // A stat change of character `id` by `amount` (the change asked for, before any clamping).
  void Append(int id, int amount);
  // A message from the story script, shown as text alone.
  void Append(const std::string& msg);

  // Shows the oldest queued message (nothing when the queue is empty or a banner waits to close).
  void ShowNotification();
  // Slides the banner out now (the rest of the wait is skipped).
  void Close();

  const std::deque<MessageInfo>& MessageQueue() const { return messageQueue; }
  bool IsRunning() const { return isRunning; }
  // Whether the banner waits on screen (slid in, not yet leaving).
  bool IsShowing() const { return currentProcess.Valid(); }

  // Designer fields.
  float delayToDisappear = 2.0f;
  // Where the shown banner's top edge rests, below the title bar (canvas pixels under the safe area's top):
  // it never covers the title bar's controls.
  float shownY = 0.0f;
  engine::Image* m_BackGround = nullptr;
  engine::Text* text = nullptr;
  engine::Text* text2 = nullptr;
  engine::Image* thumbnail = nullptr;
  engine::Image* close_img = nullptr;
  std::shared_ptr<engine::Sprite> historyUnlockNotificationThumbnail;
  std::shared_ptr<engine::Sprite> achievementUnlockNotificationThumbnail;

  static void DeclareFields(engine::FieldTable<NotificationUtility>& table);

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  void Show(const MessageInfo& info);
  engine::Routine WaitThenClose();
  void OnClosed();
  float Height() const;
  void SetBannerY(float y);

  engine::RoutineHandle currentProcess;
  std::deque<MessageInfo> messageQueue;
  bool isRunning = false;
  bool leaving_ = false;
  int64_t closedFrame_ = -1;
  engine::Tween slide_;
};

}  // namespace vask::util
