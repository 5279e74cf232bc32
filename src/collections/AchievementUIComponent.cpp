#include "collections/AchievementUIComponent.h"

#include <algorithm>

#include "collections/AchievementCellView.h"
#include "config/Define.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {
namespace {
// Keys are meant to run on without gaps; a range far wider than the table is a typo, not a collection.
constexpr int kMaxKeyRange = 100000;
}  // namespace

void AchievementUIComponent::Initialize() {
  TabUIComponent::Initialize();
  BindList();
  if (engine::GameObject* instance = LoadCellTemplate(cellViewPrefab, template_, templateInstance_)) {
    if (auto* cell = instance->GetComponent<UIExtension::AchievementCellView>()) cell->Initialize();
    item_Height = instance->Transform().SizeDelta().y;
  }
  Owner()->SetActive(false);
}

void AchievementUIComponent::OnComponentAppears() {
  CountKeys();
  CollectionTabUIComponent::OnComponentAppears();
}

void AchievementUIComponent::CountKeys() {
  const auto& rows = Table::Achievement();
  firstKey_ = global::Define::ACHIEVEMENT_INI();
  cellCount_ = 0;
  if (rows.Empty()) return;
  int last = firstKey_;
  for (const ::Achievement& row : rows) last = std::max(last, row.num);
  const long range = static_cast<long>(last) - firstKey_ + 1;
  if (range > kMaxKeyRange) {
    engine::LogError(engine::Format("Table.Achievement: keys run from {0} to {1}; only the first {2} are shown",
                                    firstKey_, last, kMaxKeyRange));
  }
  cellCount_ = static_cast<int>(std::min<long>(range, kMaxKeyRange));
  if (cellCount_ != static_cast<int>(rows.Count()))
    engine::LogWarning(engine::Format("Table.Achievement: {0} rows for the {1} keys from {2}", rows.Count(),
                                      cellCount_, firstKey_));
}

int AchievementUIComponent::GetNumberOfCells(engine::ListView&) { return cellCount_; }

float AchievementUIComponent::GetCellViewSize(engine::ListView&, int) { return item_Height; }

engine::ListViewCell* AchievementUIComponent::GetCellView(engine::ListView& list, int dataIndex, int) {
  if (!template_) return nullptr;
  auto* cell = dynamic_cast<UIExtension::AchievementCellView*>(list.GetCellView(*template_, cellViewPrefab));
  if (cell) cell->SetData(dataIndex, firstKey_);
  return cell;
}

void AchievementUIComponent::DeclareFields(engine::FieldTable<AchievementUIComponent>& t) {
  t.Inherit<CollectionTabUIComponent>().Field("cellViewPrefab", &AchievementUIComponent::cellViewPrefab);
}

}  // namespace vask::ui
