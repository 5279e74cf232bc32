#pragma once
// The history tab, the album of the story's background lore: every history entry in key order from the
// settings value HISTORY_BEGIN_INDEX, `contentCountPerCell` side by side in each row of a recycling list
// whose scroll position is kept between visits.
#include <memory>
#include <string>

#include "collections/CollectionKit.h"

namespace engine {
class SceneTemplate;
}

namespace vask::ui {

class HistoryUIComponent : public CollectionTabUIComponent {
 public:
  // The row template (a HistoryCellView on its root).
  std::string cellViewPrefab = "Prefabs/Collections/HistoryCell";
  float item_Height = 0.0f;
  int contentCountPerCell = 2;

  void Initialize() override;
  void OnComponentAppears() override;

  // Rows for the keys from HISTORY_BEGIN_INDEX to the largest key, rounded up; a key missing in between
  // leaves its slot hidden.
  int GetNumberOfCells(engine::ListView& list) override;
  float GetCellViewSize(engine::ListView& list, int dataIndex) override;
  engine::ListViewCell* GetCellView(engine::ListView& list, int dataIndex, int cellIndex) override;

  int BeginKey() const { return beginKey_; }

  static void DeclareFields(engine::FieldTable<HistoryUIComponent>& table);

 private:
  void CountKeys();

  std::shared_ptr<engine::SceneTemplate> template_;
  engine::GameObject* templateInstance_ = nullptr;
  int beginKey_ = 0;
  int lastKey_ = 0;
  int cellCount_ = 0;
};

}  // namespace vask::ui
