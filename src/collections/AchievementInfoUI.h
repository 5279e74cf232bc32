#pragma once
// The detail panel of one unlocked achievement: its large picture (when it has one), title and description
// in a scrolling text area; it slides in from the right and the close button or the back key slide it out.
#include "collections/CollectionKit.h"

class Achievement;

namespace engine {
class Image;
class ScrollRect;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

class AchievementInfoUI : public CollectionPanelUIComponent {
 public:
  UIExtension::Button* m_closeBtn = nullptr;
  engine::Image* m_Image = nullptr;
  engine::Text* m_description = nullptr;
  engine::Text* titleText = nullptr;
  engine::ScrollRect* m_ScrollRect = nullptr;
  // The content of the text area, made as tall as its texts.
  engine::GameObject* m_sizeFitter = nullptr;

  // The panel in the scene (inactive too); null when there is none.
  static AchievementInfoUI* Find();

  void Initialize() override;
  void Show(const ::Achievement& ach);
  void DoOnClose();
  void Close() override { DoOnClose(); }

  static void DeclareFields(engine::FieldTable<AchievementInfoUI>& table);

 protected:
  void Awake() override;

 private:
  void FitContent();
  std::string appliedFont_;
  bool bound_ = false;
};

}  // namespace vask::ui
