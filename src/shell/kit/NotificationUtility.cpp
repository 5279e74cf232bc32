#include "shell/kit/NotificationUtility.h"

#include <memory>
#include <utility>

#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::util {
namespace {

struct Instances {
  NotificationUtility* cached = nullptr;
  std::unique_ptr<NotificationUtility> standIn;
};

Instances& Shared() {
  static Instances instances;
  return instances;
}

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

// Atlases are searched by the last part of the path: "a/b/face" looks up "face", and a path
// without a slash is used whole.
std::shared_ptr<engine::Sprite> SpriteOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return engine::SpriteLibrary::Get().Find(slash == std::string::npos ? path : path.substr(slash + 1));
}

void SetShown(engine::Component* c, bool on) {
  if (c) c->Owner()->SetActive(on);
}

}  // namespace

NotificationUtility::NotificationUtility() = default;

NotificationUtility::~NotificationUtility() {
  if (Shared().cached == this) Shared().cached = nullptr;
}

NotificationUtility& NotificationUtility::Ins() {
  Instances& s = Shared();
  if (s.cached && !s.cached->IsDestroyed()) return *s.cached;
  s.cached = engine::Scene::FindObjectOfType<NotificationUtility>(true);
  if (s.cached) {
    // Messages queued before the banner existed are shown by it.
    if (s.standIn) {
      for (auto& info : s.standIn->messageQueue) s.cached->messageQueue.push_back(std::move(info));
      s.standIn.reset();
    }
    return *s.cached;
  }
  if (!s.standIn) {
    engine::LogError("NotificationUtility: no scene object carries the NotificationUtility component");
    s.standIn = std::make_unique<NotificationUtility>();
  }
  return *s.standIn;
}

void NotificationUtility::ResetForTests() {
  Shared().cached = nullptr;
  Shared().standIn.reset();
}

void NotificationUtility::Initialize() {
  if (text) text->SetText("");
  if (text2) text2->SetText("");
  SetShown(text, true);
  SetShown(text2, false);
  if (m_BackGround) m_BackGround->SetAlpha(0.0f);
  SetShown(thumbnail, false);
  SetShown(close_img, false);
  messageQueue.clear();
  slide_.Kill();
  isRunning = false;
  leaving_ = false;
  if (!Owner()) return;  // the stand-in has no banner
  StopAllRoutines();
  currentProcess = {};
  SetBannerY(Height());
  Owner()->SetActive(true);
}

void NotificationUtility::Append(MessageType messageType, int id) {
  messageQueue.push_back(MessageInfo{messageType, id, 0, {}});
}

void NotificationUtility::Append(int id, int amount) {
  engine::LogInfo(engine::Format("Notification Appended: Id {0}, Amount {1}", id, amount));
  messageQueue.push_back(MessageInfo{MessageType::StatChanged, id, amount, "null"});
}

void NotificationUtility::Append(const std::string& msg) {
  messageQueue.push_back(MessageInfo{MessageType::AlramMsg, 0, 0, msg});
}

float NotificationUtility::Height() const { return Owner() ? Owner()->Transform().Size().y : 0.0f; }

void NotificationUtility::SetBannerY(float y) {
  // Anchored at the top edge with its pivot on its bottom: y = height is just above the screen.
  engine::RectTransform& t = Owner()->Transform();
  t.SetAnchoredPosition({t.AnchoredPosition().x, -y});
}

// With the last banner closed in frame 100, the next starts in frame 101 at the earliest.
void NotificationUtility::LateUpdate() {
  // A banner that has just left makes room for the next one in the following frame.
  if (!messageQueue.empty() && !isRunning && engine::Time::FrameCount() != closedFrame_) ShowNotification();
}

void NotificationUtility::OnDisable() {
  // Deactivation stops the routine and the slide; the banner starts afresh when it is shown again.
  currentProcess = {};
  // Without this, isRunning would stay true and LateUpdate would never show another message.
  if (isRunning) OnClosed();
}

void NotificationUtility::ShowNotification() {
  // A valid currentProcess means a banner is still waiting out its display time.
  if (messageQueue.empty() || currentProcess.Valid() || !Owner()) return;
  MessageInfo info = std::move(messageQueue.front());
  messageQueue.pop_front();
  Show(info);
}

void NotificationUtility::Show(const MessageInfo& info) {
  // Opaque: a banner read over the chat must not let the bubbles beneath show through its text.
  if (m_BackGround) m_BackGround->SetAlpha(1.0f);
  SetShown(thumbnail, true);
  SetShown(close_img, true);
  SetShown(text, true);
  // The two texts take turns: text serves stat changes and unlocks, text2 the free messages.
  SetShown(text2, false);
  switch (info.MessageType) {
    case MessageType::StatChanged: {
      std::string name;
      if (const DataBaseManager* database = DataBaseManager::Ins()) {
        if (const ::Character* character = database->GetCharacter(info.Id)) {
          name = Lang(character->notiTextID);
          if (thumbnail) {
            // A picture that no atlas holds shows no picture rather than an empty box.
            thumbnail->SetSprite(SpriteOf(database->GetSourceList(character->profileImageCode)->Image));
            SetShown(thumbnail, thumbnail->Sprite() != nullptr);
          }
        }
      }
      // An amount of -3 is red; 0 and 5 are green, and no plus sign is added. An unknown character
      // leaves the name empty.
      if (text)
        // The danger and positive colours of the palette: both above 4.5:1 on the banner's navy.
        text->SetText(engine::Format("{0}  <color={1}>{2}</color>", name, info.Amount < 0 ? "#FF6B6B" : "#6BE3A4",
                                     info.Amount));
      break;
    }
    case MessageType::AchievementUnlocked:
      if (thumbnail) thumbnail->SetSprite(achievementUnlockNotificationThumbnail);
      if (text) {
        std::string line = Lang(global::Define::ACHIEVEMENT_UNLOCK_TXT);
        const DataBaseManager* database = DataBaseManager::Ins();
        // Id 0 stands for no achievement: the banner then shows just the general unlock line.
        const ::Achievement* achievement = database && info.Id != 0 ? database->GetAchievement(info.Id) : nullptr;
        if (achievement) line += "\n<b>" + Lang(achievement->informationCode) + "</b>";
        text->SetText(line);
      }
      break;
    case MessageType::HistoryUnlocked:
      if (thumbnail) thumbnail->SetSprite(historyUnlockNotificationThumbnail);
      if (text) text->SetText(Lang(global::Define::ALBUM_UNLOCK_TXT));
      break;
    case MessageType::AlramMsg:
      SetShown(thumbnail, false);
      SetShown(text, false);
      SetShown(text2, true);
      if (text2) text2->SetText(info.textMsg);
      break;
    default:
      engine::LogError(engine::Format("ShowNotification() {0} is Exception!", static_cast<int>(info.MessageType)));
      break;
  }
  isRunning = true;
  leaving_ = false;
  Owner()->SetActive(true);
  slide_.Kill();
  engine::RectTransform* t = &Transform();
  const float x = t->AnchoredPosition().x;
  // The safe area's inset is added on top: a shownY of 20 and an inset of 44 give 64.
  float top = shownY;
  if (const engine::Canvas* canvas = engine::Canvas::Main()) top += canvas->GetSafeArea().top;
  // The wait begins when the slide has finished, so delayToDisappear does not include the
  // slide-in.
  slide_ = engine::Tweens::To(this, t->AnchoredPosition(), engine::Vector2{x, top},
                              engine::Tweens::MotionSeconds(kSlideSeconds),
                              [t](engine::Vector2 p) { t->SetAnchoredPosition(p); })
               .OnComplete([this] { currentProcess = StartRoutine(WaitThenClose()); });
}

engine::Routine NotificationUtility::WaitThenClose() {
  co_await engine::WaitForSeconds(delayToDisappear);
  // Cleared before Close, which would otherwise stop the very routine that is calling it.
  currentProcess = {};
  Close();
}

void NotificationUtility::Close() {
  // Closing again during the slide-out does nothing, so the slide is not restarted.
  if (!Owner() || leaving_) return;
  if (currentProcess.Valid()) {
    StopRoutine(currentProcess);
    currentProcess = {};
  }
  if (!isRunning) return;
  leaving_ = true;
  // Closing may come during the slide-in; both tweens would then move the banner.
  slide_.Kill();
  engine::RectTransform* t = &Transform();
  // Ends where Initialize parks the banner: at height 120, both give y = -120. isRunning stays
  // true until the slide is over, which holds back the next message.
  slide_ = engine::Tweens::To(this, t->AnchoredPosition(), engine::Vector2{t->AnchoredPosition().x, -Height()},
                              engine::Tweens::MotionSeconds(kSlideSeconds),
                              [t](engine::Vector2 p) { t->SetAnchoredPosition(p); })
               .SetEase(engine::Ease::OutExpo)
               .OnComplete([this] {
                 OnClosed();
                 engine::LogInfo("Noti Complete");
               });
}

// Shared by the finished slide-out and OnDisable. The object itself stays active, since LateUpdate
// must keep running to start the next message.
void NotificationUtility::OnClosed() {
  isRunning = false;
  closedFrame_ = engine::Time::FrameCount();
  leaving_ = false;
  if (m_BackGround) m_BackGround->SetAlpha(0.0f);
  SetShown(thumbnail, false);
  SetShown(close_img, false);
  if (text) text->SetText("");
  if (text2) text2->SetText("");
}

void NotificationUtility::DeclareFields(engine::FieldTable<NotificationUtility>& t) {
  t.Field("delayToDisappear", &NotificationUtility::delayToDisappear)
      .Field("shownY", &NotificationUtility::shownY)
      .Field("m_BackGround", &NotificationUtility::m_BackGround)
      .Field("text", &NotificationUtility::text)
      .Field("text2", &NotificationUtility::text2)
      .Field("thumbnail", &NotificationUtility::thumbnail)
      .Field("close_img", &NotificationUtility::close_img)
      .Field("historyUnlockNotificationThumbnail", &NotificationUtility::historyUnlockNotificationThumbnail)
      .Field("achievementUnlockNotificationThumbnail", &NotificationUtility::achievementUnlockNotificationThumbnail);
}

}  // namespace vask::util
