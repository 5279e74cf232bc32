#pragma once
// One cell of the achievements list: the picture, running number and title of an unlocked achievement, or
// the lock picture with its hint ("??" until the story reveals it) of a locked one.
#include <string>

#include "engine/ui/ListViewCell.h"

class Achievement;

namespace engine {
class GameObject;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class Button;

class AchievementCellView : public engine::ListViewCell {
 public:
  int id = 0;
  engine::Image* image = nullptr;
  engine::Text* index_text = nullptr;
  engine::Text* title = nullptr;
  Button* button = nullptr;
  engine::GameObject* lockImg = nullptr;
  const ::Achievement* m_ach = nullptr;

  // The language's font on the cell's texts.
  void Initialize();
  // Fills the cell with achievement key `index` + `firstKey` (the smallest key of the table).
  void SetData(int index, int firstKey);
  // Opens the detail panel of an unlocked achievement.
  void OnClick();

  static void DeclareFields(engine::FieldTable<AchievementCellView>& table);

 protected:
  void Awake() override;

 private:
  std::string appliedFont_;
  bool bound_ = false;
};

}  // namespace vask::UIExtension
