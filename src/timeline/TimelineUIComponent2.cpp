/*
 * Builds the chapter panels from the timeline table, stacking them in the scroll content, and
 * keeps them for later appearances. DoInitOnce does the building, choosing a template by row type
 * and passing each panel the type of the one before it for the connector. Later appearances just
 * refresh the existing panels through SetData.
 */
#include "timeline/TimelineUIComponent2.h"

#include "collections/CollectionKit.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "text/FontManager.h"
#include "timeline/TimeLineChapterItem.h"

namespace vask::ui {

void TimelineUIComponent2::Initialize() {
  DoInitOnce();
  Owner()->SetActive(false);
}

void TimelineUIComponent2::OnComponentAppears() {
  TabUIComponent::OnComponentAppears();
  // An empty list means that the earlier build produced no panels, so it is tried again before the
  // refresh.
  if (m_ItemPrefabList.empty()) DoInitOnce();
  for (TimeLineChapterItem* item : m_ItemPrefabList) item->SetData();
}

// Reaches just the panels built so far; DoInitOnce applies the font to new ones itself.
void TimelineUIComponent2::ChangeFont(Manager::FontManager& fontManager) {
  for (TimeLineChapterItem* item : m_ItemPrefabList) fontManager.ChangeTextFont(item->Owner());
}

std::shared_ptr<engine::SceneTemplate> TimelineUIComponent2::TemplateFor(int type) {
  // The slot is taken by reference so that the loaded template stays in the member; a failed load
  // leaves it null and is retried for the next row that needs it.
  auto load = [](std::shared_ptr<engine::SceneTemplate>& slot, const std::string& path) {
    if (!slot) slot = engine::LoadTemplateCached(path);
    return slot;
  };
  // Tested before m_TYPE, so right-hand rows use the right template in both layouts. All other
  // types share the single template under TYPE2 and the left one otherwise.
  if (type == static_cast<int>(TimeLine_Type::RIGHT)) return load(right_, m_RightItemPrefab);
  return m_TYPE == TYPE::TYPE2 ? load(single_, m_SingleTypeItemPrefab) : load(left_, m_LeftItemPrefab);
}

void TimelineUIComponent2::DoInitOnce() {
  // Guards against a second chain of panels below the first.
  if (!m_ItemPrefabList.empty()) return;
  engine::GameObject* content = scrollRect ? scrollRect->Content() : nullptr;
  if (!content) {
    engine::LogError("TimelineUIComponent2: no scroll content for the chapter panels");
    return;
  }
  // NONE tells the first panel that nothing stands before it.
  TimeLine_Type preType = TimeLine_Type::NONE;
  std::string appliedFont;
  for (const ::Timeline& row : Table::Timeline()) {
    auto tmpl = TemplateFor(row.type);
    if (!tmpl) {
      engine::LogError(engine::Format("TimelineUIComponent2: no panel template for timeline row {0}", row.num));
      // A skipped row changes neither the offset nor preType, so the next panel closes up and
      // connects to the last one really built.
      continue;
    }
    engine::SceneLoadResult built = tmpl->Build(content);
    TimeLineChapterItem* item = built.root ? built.root->GetComponent<TimeLineChapterItem>() : nullptr;
    if (!item) {
      engine::LogError(built.root ? "TimelineUIComponent2: the panel template has no TimeLineChapterItem" : built.error);
      if (built.root) engine::Destroy(built.root);
      continue;
    }
    appliedFont.clear();
    ApplyCollectionFont(built.root, appliedFont);
    item->Initialize(TEMP_POS_Y, row);
    item->SetConnect(preType);
    const float height = item->GetHeight();
    // With heights of 300 and 250 the panels are given 0 and -300, the offset ends at -550 and the
    // content grows by 550.
    TEMP_POS_Y -= height;
    const engine::Vector2 size = content->Transform().SizeDelta();
    content->Transform().SetSizeDelta({0, size.y + height});
    m_ItemPrefabList.push_back(item);
    preType = static_cast<TimeLine_Type>(row.type);
  }
}

void TimelineUIComponent2::DeclareFields(engine::FieldTable<TimelineUIComponent2>& t) {
  // m_TYPE is declared with its value names, so it can be set as "TYPE1" or "TYPE2" instead of a
  // number.
  t.Field("scrollRect", &TimelineUIComponent2::scrollRect)
      .Enum("m_TYPE", &TimelineUIComponent2::m_TYPE, {{"TYPE1", TYPE::TYPE1}, {"TYPE2", TYPE::TYPE2}})
      .Field("m_SingleTypeItemPrefab", &TimelineUIComponent2::m_SingleTypeItemPrefab)
      .Field("m_LeftItemPrefab", &TimelineUIComponent2::m_LeftItemPrefab)
      .Field("m_RightItemPrefab", &TimelineUIComponent2::m_RightItemPrefab);
}

}  // namespace vask::ui
