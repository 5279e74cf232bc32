#pragma once
// The cells of the character list: the base keeps the entry shown and opens its profile; the main
// character's cell adds the title button that leads to the achievements tab, a side character's cell the
// relock marker and the stat slider, and "???" until the story unlocks the character.
#include <string>

#include "collections/CharacterListUIComponent.h"
#include "engine/ui/ListViewCell.h"

namespace engine {
class GameObject;
class Image;
class Slider;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class Button;

class CharacterInfoCellView : public engine::ListViewCell {
 public:
  ui::CharacterListUIComponent::CharacterInfo characterInfo;
  engine::Image* thumbnail = nullptr;
  engine::Text* nameText = nullptr;
  Button* button = nullptr;

  // The language's font on the cell's texts.
  virtual void Initialize();
  virtual void SetData(const ui::CharacterListUIComponent::CharacterInfo& info);
  // The click sound, then the profile panel of the entry.
  void ShowCharacterInfo();

  static void DeclareFields(engine::FieldTable<CharacterInfoCellView>& table);

 protected:
  void Awake() override;

 private:
  std::string appliedFont_;
  bool bound_ = false;
};

namespace CharacterListUIComponentExtension {

class MainCharacterInfoCellView : public CharacterInfoCellView {
 public:
  engine::Text* titleText = nullptr;
  // The label of the title button, and the button.
  engine::Text* setTitleText = nullptr;
  Button* titleButton = nullptr;

  void SetData(const ui::CharacterListUIComponent::CharacterInfo& info) override;
  // Asks in a popup whether to go to the achievements tab to choose a title.
  void SwitchToAchievementTab();

  static void DeclareFields(engine::FieldTable<MainCharacterInfoCellView>& table);

 protected:
  void Awake() override;

 private:
  bool titleBound_ = false;
};

class SubCharacterInfoCellView : public CharacterInfoCellView {
 public:
  // Shown when a checkpoint restart locked the character again.
  engine::GameObject* m_lock = nullptr;
  engine::Slider* statSlider = nullptr;
  engine::Text* statText = nullptr;
  engine::Text* maxText = nullptr;

  void SetData(const ui::CharacterListUIComponent::CharacterInfo& info) override;

  static void DeclareFields(engine::FieldTable<SubCharacterInfoCellView>& table);
};

}  // namespace CharacterListUIComponentExtension
}  // namespace vask::UIExtension
