/*
 * Feeds the achievements list with cells made from one template. Initialize loads the template and
 * takes the cell height from it, and each appearance of the tab counts the key range again. The
 * list then asks for the number, size and content of its cells, and firstKey_ links a list index
 * to an achievement key.
 */
#include "collections/AchievementUIComponent.h"

#include <algorithm>

#include "collections/AchievementCellView.h"
#include "config/Define.h"
#include "data/Table.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {
void AchievementUIComponent::Initialize() {
  TabUIComponent::Initialize();
  BindList();
  if (engine::GameObject* instance = LoadCellTemplate(cellViewPrefab, template_, templateInstance_)) {
    if (auto* cell = instance->GetComponent<UIExtension::AchievementCellView>()) cell->Initialize();
    item_Height = instance->Transform().SizeDelta().y;
  }
  // The tab starts hidden once its template is ready.
  Owner()->SetActive(false);
}

void AchievementUIComponent::OnComponentAppears() {
  // Counted before the base class handles the appearance, so a request for cells made from there
  // gets the current range.
  CountKeys();
  CollectionTabUIComponent::OnComponentAppears();
}

void AchievementUIComponent::CountKeys() {
  const auto& rows = Table::Achievement();
  firstKey_ = global::Define::ACHIEVEMENT_INI();
  // Starting one below the first key makes the range empty for a table without rows: a first key
  // of 1 leaves last at 0.
  int last = firstKey_ - 1;
  for (const ::Achievement& row : rows) last = std::max(last, row.num);
  cellCount_ = CollectionKeyRange("Achievement", firstKey_, last, rows.Count());
}

int AchievementUIComponent::GetNumberOfCells(engine::ListView&) { return cellCount_; }

float AchievementUIComponent::GetCellViewSize(engine::ListView&, int) { return item_Height; }

engine::ListViewCell* AchievementUIComponent::GetCellView(engine::ListView& list, int dataIndex, int) {
  if (!template_) return nullptr;
  // A template whose cell is of another type gives null here; such a cell is neither filled nor
  // returned.
  auto* cell = dynamic_cast<UIExtension::AchievementCellView*>(list.GetCellView(*template_, cellViewPrefab));
  if (cell) cell->SetData(dataIndex, firstKey_);
  return cell;
}

void AchievementUIComponent::DeclareFields(engine::FieldTable<AchievementUIComponent>& t) {
  t.Inherit<CollectionTabUIComponent>().Field("cellViewPrefab", &AchievementUIComponent::cellViewPrefab);
}

}  // namespace vask::ui
