/*
 * Turns the character table into list entries and serves them to the list view as its data source.
 * Initialize fills the entries, loads both cell templates and measures their heights, and binds
 * the list last, because the list's questions about count, size and cells are answered from that
 * data. Each dataIndex is a position in characterInfo.
 */
#include "collections/CharacterListUIComponent.h"

#include "collections/CharacterInfoCellView.h"
#include "data/Table.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {

void CharacterListUIComponent::Initialize() {
  TabUIComponent::Initialize();
  // BuildCharacterInfo returns at once on a list that is not empty, so without this the old
  // entries would stay.
  characterInfo.clear();
  BuildCharacterInfo();
  if (engine::GameObject* main = LoadCellTemplate(mainCharacterCellPrefab, mainTemplate_, mainInstance_)) {
    if (auto* cell = main->GetComponent<UIExtension::CharacterInfoCellView>()) cell->Initialize();
    // The instance serves for measuring; the height keeps its former value if the template cannot
    // be loaded.
    mainCharacterCellFixedHeight = main->Transform().SizeDelta().y;
  }
  if (engine::GameObject* sub = LoadCellTemplate(subCharacterCellPrefab, subTemplate_, subInstance_)) {
    if (auto* cell = sub->GetComponent<UIExtension::CharacterInfoCellView>()) cell->Initialize();
    subCharacterCellFixedHeight = sub->Transform().SizeDelta().y;
  }
  BindList();
  Owner()->SetActive(false);
}

void CharacterListUIComponent::BuildCharacterInfo() {
  if (!characterInfo.empty()) return;
  for (const ::Character& row : Table::Character()) {
    if (row.type == 3) continue;
    // Type 1 shows a stat and type 0 is a main character; a row of type 2 gets neither flag and so
    // becomes a side cell without a stat bar.
    characterInfo.push_back({row.num, row.infoTextID, row.type == 1, row.type == 0});
  }
}

int CharacterListUIComponent::GetNumberOfCells(engine::ListView&) { return static_cast<int>(characterInfo.size()); }

float CharacterListUIComponent::GetCellViewSize(engine::ListView&, int dataIndex) {
  return characterInfo[dataIndex].isMainCharacter ? mainCharacterCellFixedHeight : subCharacterCellFixedHeight;
}

engine::ListViewCell* CharacterListUIComponent::GetCellView(engine::ListView& list, int dataIndex, int) {
  const CharacterInfo& info = characterInfo[dataIndex];
  const auto& tmpl = info.isMainCharacter ? mainTemplate_ : subTemplate_;
  if (!tmpl) return nullptr;
  auto* cell = dynamic_cast<UIExtension::CharacterInfoCellView*>(
      list.GetCellView(*tmpl, info.isMainCharacter ? mainCharacterCellPrefab : subCharacterCellPrefab));
  // SetData is virtual, so the main or side cell fills itself in its own way; a cell of an
  // unrelated type has become null in the cast.
  if (cell) cell->SetData(info);
  return cell;
}

void CharacterListUIComponent::DeclareFields(engine::FieldTable<CharacterListUIComponent>& t) {
  t.Inherit<CollectionTabUIComponent>()
      .Field("mainCharacterCellPrefab", &CharacterListUIComponent::mainCharacterCellPrefab)
      .Field("subCharacterCellPrefab", &CharacterListUIComponent::subCharacterCellPrefab);
}

}  // namespace vask::ui
