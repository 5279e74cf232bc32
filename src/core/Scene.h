#pragma once
// The moves between the two interface roots under the main canvas (the title and the game) and the death
// view inside the game root. Every move runs between a fade-out and a fade-in of preset 0 lasting 1 s.
namespace vask::ui {
class LoadingUIComponent;
class GameUIComponent;
}  // namespace vask::ui
namespace vask::util {
class TransitionComponent;
}

namespace Manager {

class Scene {
 public:
  static constexpr int FadePreset = 0;
  static constexpr float FadeSeconds = 1.0f;

  vask::ui::LoadingUIComponent* titleScene = nullptr;
  vask::ui::GameUIComponent* gameScene = nullptr;

  // Finds the object tagged "MainCanvas" and, under it (inactive objects included), the two roots.
  void Init();

  void BeginMoveTitleSceneToGameScene();
  void EndMoveTitleSceneToGameScene();
  void MoveToTitleScene();
  void MoveToDeathScene(int myValue);
  void MoveDeathToGameScene();
  void InitChatUI();
  // The notice popup shown whenever the settings screen opens.
  void DoShowGameLinkWindow();

  // True from the start of a move's fade-out until its last step ran.
  bool IsMoving() const { return moving_; }

 private:
  vask::util::TransitionComponent* Transition();
  vask::util::TransitionComponent* transition_ = nullptr;
  bool moving_ = false;
};

}  // namespace Manager
