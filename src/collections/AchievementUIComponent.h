#pragma once
// The achievements tab: every achievement of the story in key order, one cell each, on a recycling list
// whose scroll position is kept between visits.
#include <memory>
#include <string>

#include "collections/CollectionKit.h"

namespace engine {
class SceneTemplate;
}

namespace vask::ui {

class AchievementUIComponent : public CollectionTabUIComponent {
 public:
  // The cell template (an AchievementCellView on its root).
  std::string cellViewPrefab = "Prefabs/Collections/AchievementCell";
  // The height of every cell, from the template.
  float item_Height = 0.0f;

  void Initialize() override;
  void OnComponentAppears() override;

  // One cell per key from the smallest achievement key to the largest: a key missing in between shows a
  // locked cell, so that no row after a gap goes unseen.
  int GetNumberOfCells(engine::ListView& list) override;
  float GetCellViewSize(engine::ListView& list, int dataIndex) override;
  engine::ListViewCell* GetCellView(engine::ListView& list, int dataIndex, int cellIndex) override;

  static void DeclareFields(engine::FieldTable<AchievementUIComponent>& table);

 private:
  void CountKeys();

  std::shared_ptr<engine::SceneTemplate> template_;
  engine::GameObject* templateInstance_ = nullptr;
  int firstKey_ = 0;
  int cellCount_ = 0;
};

}  // namespace vask::ui
