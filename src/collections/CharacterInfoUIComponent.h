#pragma once
// The profile panel of one character: wallpaper, name, profile text, the stat bar (once the game has been
// cleared) and the additional profile lines the story unlocks one by one, each an item from an object pool.
// It slides in from the right; the close button or the back key slide it out.
#include <memory>
#include <string>
#include <vector>

#include "collections/CharacterListUIComponent.h"
#include "collections/CollectionKit.h"

namespace engine {
class Image;
class ObjectPool;
class ScrollRect;
class Slider;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
class CharacterInfoAddItem;
}  // namespace vask::UIExtension

namespace vask::ui {

class CharacterInfoUIComponent : public CollectionPanelUIComponent {
 public:
  static constexpr float ADD_HEIGHT_PER_LINE = 50.0f;

  engine::ScrollRect* m_ScrollRect = nullptr;
  engine::Text* titleText = nullptr;
  engine::Image* backgroundImage = nullptr;
  engine::Image* thumbnailImage = nullptr;
  engine::Slider* statSlider = nullptr;
  engine::Text* statText = nullptr;
  engine::Text* maxText = nullptr;
  engine::GameObject* informationRect = nullptr;
  engine::Text* informationText = nullptr;
  // Where the additional lines go, and the template of one line (a CharacterInfoAddItem on its root).
  engine::GameObject* addItemRoot = nullptr;
  std::string addItemPrefab = "Prefabs/Collections/CharacterInfoAddItem";
  UIExtension::Button* m_closeBtn = nullptr;
  float m_Ori_InformationRectHeight = 0.0f;

  CharacterInfoUIComponent();
  ~CharacterInfoUIComponent() override;

  // The panel in the scene (inactive too); null when there is none.
  static CharacterInfoUIComponent* Find();

  void Initialize() override;
  void Show(const CharacterListUIComponent::CharacterInfo& data);
  void Close() override;

  // The lines of the profile shown, the trailing spacer included.
  const std::vector<UIExtension::CharacterInfoAddItem*>& AddedItems() const { return addedItems_; }
  engine::ObjectPool* ItemPool() const { return pool_.get(); }

  static void DeclareFields(engine::FieldTable<CharacterInfoUIComponent>& table);

 protected:
  void Awake() override;

 private:
  UIExtension::CharacterInfoAddItem* AddItem();
  // Gives every added line back to the pool: the one way lines leave the panel.
  void RemoveLines();
  void LayOut();

  std::vector<UIExtension::CharacterInfoAddItem*> addedItems_;
  std::unique_ptr<engine::ObjectPool> pool_;
  std::string appliedFont_;
  bool bound_ = false;
  bool initialized_ = false;
};

}  // namespace vask::ui
