#pragma once
// The ending credits: the credits text scrolls through in 30 seconds, then the list of endings shows the
// reached ones with their pictures and the others locked, with a restart from the beginning and three
// checkpoint restarts.
#include <memory>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

class Checkpoint;

namespace engine {
class Button;
class Image;
class ScrollRect;
class Sprite;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

// One ending in the list: its picture when the history entry `routeId` is unlocked.
class EndInfo : public engine::Component {
 public:
  engine::Image* target = nullptr;
  int routeId = 0;
  std::shared_ptr<engine::Sprite> sprite;
  // Shown over the picture while the ending is not reached.
  engine::GameObject* lock_target = nullptr;

  static void DeclareFields(engine::FieldTable<EndInfo>& table);
};

class EndingCreditUIComponent : public engine::Component {
 public:
  static constexpr float creditAutoScrollSpeed = 30;
  static constexpr float FadeSeconds = 1;

  engine::ScrollRect* scrollRect = nullptr;
  engine::Text* developerListText = nullptr;
  engine::GameObject* endListRectTransform = nullptr;
  engine::Button* restartButton = nullptr;
  engine::Button* checkpoint1_btn = nullptr;
  engine::Button* checkpoint2_btn = nullptr;
  engine::Button* checkpoint3_btn = nullptr;
  engine::Text* m_MainText = nullptr;
  std::vector<EndInfo*> info;
  std::shared_ptr<engine::Sprite> defaultContentSprite;

  // Anchored at (0, 0), texts set, buttons bound, hidden.
  void Initialize();
  void Show();
  void RestartFromBeginning();
  // Index 0..2: the checkpoint of "ENDING_DIRECT_START_ROUTE_CHECKPOINT_INDEX_1".."_3".
  void GoToEndingRoute(int index);
  void ResetAndGotoCheckpoint(const ::Checkpoint& checkpoint);

  // The credits roll (dead when it does not run).
  const engine::Tween& CreditScroll() const { return scroll_; }
  bool ListShown() const;

  static void DeclareFields(engine::FieldTable<EndingCreditUIComponent>& table);

 private:
  void BindButtons();
  void StartCredits();
  void ShowList();

  engine::Tween scroll_;
  bool buttonsBound_ = false;
};

}  // namespace vask::ui
