#pragma once
// The description panel of one history entry: its picture and title; a tap on the picture flips to the
// description over a dimmed picture and back, or, for an entry with an animation, plays the animation. It
// slides in from the right; the close button or the back key stop the animation and slide it out.
#include "collections/CollectionKit.h"
#include "engine/scene/Tween.h"

class History;

namespace engine {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

class HistoryAnimationUIComponent;

class HistoryDescriptionUIComponent : public CollectionPanelUIComponent {
 public:
  static constexpr float kFlipSeconds = 0.3f;

  engine::Text* titleText = nullptr;
  engine::Image* image = nullptr;
  // Dims the picture behind the description.
  engine::Image* popoverImage = nullptr;
  engine::Text* descriptionText = nullptr;
  engine::Text* tap2descriptionText = nullptr;
  HistoryAnimationUIComponent* m_animationCtrl = nullptr;
  engine::GameObject* m_animationPlayBtn = nullptr;
  // The picture area (a tap flips) and the close button.
  UIExtension::Button* m_switchBtn = nullptr;
  UIExtension::Button* m_closeBtn = nullptr;

  engine::Sequence contentSwitchingSequence;
  const ::History* m_HistoryData = nullptr;

  // The panel in the scene (inactive too); null when there is none.
  static HistoryDescriptionUIComponent* Find();

  void Initialize() override;
  // Opens the entry of history key `index`; a key without its row is logged and opens nothing.
  void Show(int index);
  void SwitchContent();
  void Close() override;

  static void DeclareFields(engine::FieldTable<HistoryDescriptionUIComponent>& table);

 protected:
  void Awake() override;

 private:
  std::string appliedFont_;
  bool bound_ = false;
};

}  // namespace vask::ui
