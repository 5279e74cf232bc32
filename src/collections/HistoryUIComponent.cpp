/*
 * Serves the history album to a recycling list. Initialize loads the row template and takes the
 * row height from it; each appearance recounts the keys, and the list callbacks then answer from
 * the stored begin key, last key and row count. GetCellView turns a row number into an entry
 * offset and leaves the filling to HistoryCellView.
 */
#include "collections/HistoryUIComponent.h"

#include <algorithm>

#include "collections/HistoryCellView.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {

void HistoryUIComponent::Initialize() {
  TabUIComponent::Initialize();
  if (engine::GameObject* instance = LoadCellTemplate(cellViewPrefab, template_, templateInstance_)) {
    if (auto* cell = instance->GetComponent<UIExtension::HistoryCellView>()) cell->Initialize();
    // The height used for every row comes from the template; it stays 0 when no template could be
    // loaded.
    item_Height = instance->Transform().SizeDelta().y;
  }
  BindList();
  Owner()->SetActive(false);
}

void HistoryUIComponent::OnComponentAppears() {
  // Counted before the base call, so that whatever it does with the list sees current numbers.
  CountKeys();
  CollectionTabUIComponent::OnComponentAppears();
}

void HistoryUIComponent::CountKeys() {
  const auto& rows = Table::History();
  int first = 0;
  lastKey_ = 0;
  for (const ::History& row : rows) {
    // Here 0 means that no row has been seen yet. The whole table is scanned, so its rows need no
    // key order.
    first = first == 0 ? row.num : std::min(first, row.num);
    lastKey_ = std::max(lastKey_, row.num);
  }
  beginKey_ = CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::HISTORY_BEGIN_INDEX);
  if (beginKey_ <= 0 && !rows.Empty()) {
    // Without the setting the album would start at key 0, thousands of empty rows before the first entry.
    engine::LogWarning(engine::Format("HISTORY_BEGIN_INDEX is not set; the album starts at key {0}", first));
    beginKey_ = first;
  }
  const int slots = rows.Empty() ? 0 : CollectionKeyRange("History", beginKey_, lastKey_, rows.Count());
  // A configured count below 1 would otherwise divide by zero or give a negative row count.
  const int perCell = std::max(1, contentCountPerCell);
  // Rounds up so that a partly filled last row counts: 5 slots at 2 per row give 3 rows.
  cellCount_ = (slots + perCell - 1) / perCell;
}

int HistoryUIComponent::GetNumberOfCells(engine::ListView&) { return cellCount_; }

float HistoryUIComponent::GetCellViewSize(engine::ListView&, int) { return item_Height; }

engine::ListViewCell* HistoryUIComponent::GetCellView(engine::ListView& list, int dataIndex, int) {
  if (!template_) return nullptr;
  auto* cell = dynamic_cast<UIExtension::HistoryCellView*>(list.GetCellView(*template_, cellViewPrefab));
  // The clamp has to match the one in CountKeys, or rows would overlap or skip entries.
  if (cell) cell->SetData(dataIndex * std::max(1, contentCountPerCell), beginKey_, lastKey_);
  return cell;
}

void HistoryUIComponent::DeclareFields(engine::FieldTable<HistoryUIComponent>& t) {
  t.Inherit<CollectionTabUIComponent>()
      .Field("cellViewPrefab", &HistoryUIComponent::cellViewPrefab)
      .Field("contentCountPerCell", &HistoryUIComponent::contentCountPerCell);
}

}  // namespace vask::ui
