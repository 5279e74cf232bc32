#pragma once
// The title screen: the picture, the title music, the sand glass and the loading line while the game boots,
// then the two ready lines and the tap that starts the move to the game view.
#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Animator;
class Image;
class GameObject;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

namespace Title {
class LoadingText;
class SandGlass;
class TitleImage;
class TitleMusic;
}  // namespace Title

class LoadingUIComponent : public engine::Component, public engine::IPointerClickHandler {
 public:
  // The instance in the scene, found on first use and kept; null (logged "No gameObject found that
  // LoadingUIComponent is attached") when the scene has none.
  static LoadingUIComponent* Get();

  engine::Image* titleImage = nullptr;
  engine::Text* logoText = nullptr;
  engine::GameObject* progressSlider = nullptr;
  engine::Text* loadingDescText = nullptr;
  engine::Text* continueText = nullptr;
  Title::SandGlass* loadingIcon = nullptr;
  engine::Animator* magnifierIcon = nullptr;
  Title::LoadingText* loadingText = nullptr;
  Title::TitleImage* title = nullptr;
  bool interactable = false;
  Title::TitleMusic* titleBgm = nullptr;
  engine::GameObject* rootMessageTexts = nullptr;

  void Initialize();
  void OnInitializeComplete();
  void Ready();
  void DoOnEndStartAnimnation();
  void DoSetLoadingText(bool enable);
  void OnActivate();
  void OnDisActivate();

  void OnPointerClick(engine::PointerEventData& event) override;
  // The tap itself (also for keys and drivers that have no pointer event).
  void Tap();

  static void DeclareFields(engine::FieldTable<LoadingUIComponent>& table);

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  void DoNextDescription();
  void PlayMagnifier(const char* state);
  void FitTitle();
  // The one-button notice that the save data had to be reset; false when no popup could be shown.
  bool ShowBrokenSavePopup();

  // The boot chain has reached OnInitializeComplete since Initialize.
  bool initializeComplete_ = false;
};

// Registers the title's components with the scene loader.
void RegisterTitleComponents();

}  // namespace vask::ui
