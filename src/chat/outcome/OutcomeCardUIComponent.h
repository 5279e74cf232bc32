#pragma once
// What the full-screen story cards share: hidden until shown, taps ignored until the card turns
// interactable after its delay (the continue line shows then), and the hand-overs to the fade and to the
// application that lead play on.
#include <functional>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class ChatUIComponent;

class OutcomeCardUIComponent : public engine::Component, public engine::IPointerClickHandler {
 public:
  static constexpr int FadePreset = 0;

  engine::Text* continueText = nullptr;
  float delayToEnableInteraction = 1.5f;
  bool interactable = false;
  std::function<void()> onClick;

  // Anchored at (0, 0) and hidden.
  virtual void Initialize();
  virtual void Close();
  // Runs the tap action, only while interactable.
  void OnPointerClick(engine::PointerEventData& event) override;

  // Where the cards lead play on. A handler set here takes the application's place (tests, tools).
  static void SetNextChapterStart(std::function<void()> handler);
  static void SetMoveDeathToGameScene(std::function<void()> handler);
  static void NextChapterStart();
  static void MoveDeathToGameScene();

  // The screen fade with preset 0; without a fade in the scene, `then` runs at once.
  static void FadeOut(float seconds, std::function<void()> then);
  static void FadeIn(float seconds, std::function<void()> then);

  static void DeclareFields(engine::FieldTable<OutcomeCardUIComponent>& table);

 protected:
  static ChatUIComponent* Chat();

  // Not interactable, continue line hidden; the line reads interface text 0.
  void ResetInteraction();
  // After delayToEnableInteraction seconds: interactable, continue line shown.
  void EnableInteractionLater();
  void EnableInteraction();
  void SetContinueVisible(bool visible);

 private:
  engine::RoutineHandle enableCall_{};
};

}  // namespace vask::ui
