/*
 * Show stores the chapter, throws away the old entries, builds new ones from the entry template
 * and slides the panel in. SetData stacks the entries with TEMP_POS_Y as the running offset and
 * widens the scroll content's height by the same steps. The entries are owned by the scene, while
 * m_routePrefabList holds plain pointers to them, so both are dropped together in RemoveItems.
 */
#include "timeline/TimeLineRoutePopUI.h"

#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/StringTable.h"
#include "timeline/TimeLineRouteItem.h"

namespace vask::ui {

namespace {

// Without a database manager the list is empty, and the panel then opens with no entries.
std::vector<const ::Checkpoint*> CheckpointsOf(int chapter) {
  DataBaseManager* db = DataBaseManager::Ins();
  return db ? db->GetCheckpoints(chapter) : std::vector<const ::Checkpoint*>{};
}

}  // namespace

TimeLineRoutePopUI* TimeLineRoutePopUI::Find() { return engine::Scene::FindObjectOfType<TimeLineRoutePopUI>(true); }

void TimeLineRoutePopUI::Initialize() {
  CollectionPanelUIComponent::Initialize();
  if (m_closeBtn && !closeBound_) {
    m_closeBtn->AddOnClick([this] { Close(); });
    closeBound_ = true;
  }
  RemoveItems();
  TEMP_POS_Y = 0;
  ShowInterfaceLabels(Owner());
}

void TimeLineRoutePopUI::Show(int chapterId) {
  // Must be set before SetData, which picks the checkpoints by m_Chapter.
  m_Chapter = chapterId;
  RemoveItems();
  SetData();
  SlideIn();
}

void TimeLineRoutePopUI::Close() {
  if (!IsOpen()) return;
  media::SoundManager::Click();
  RemoveItems();
  CollectionPanelUIComponent::Close();
}

void TimeLineRoutePopUI::RemoveItems() {
  // The whole game object goes, not just the component; clearing the list afterwards leaves no
  // pointers to destroyed entries.
  for (TimeLineRouteItem* item : m_routePrefabList) engine::Destroy(item->Owner());
  m_routePrefabList.clear();
}

void TimeLineRoutePopUI::SetData() {
  TEMP_POS_Y = 0;
  engine::GameObject* content = scrollRect ? scrollRect->Content() : nullptr;
  if (!content) {
    engine::LogError("TimeLineRoutePopUI: no scroll content for the checkpoints");
    return;
  }
  // The height starts from zero on each showing, or the steps added below would pile up on those
  // of the last chapter.
  content->Transform().SetSizeDelta({0, 0});
  // The template is kept between showings; a failed load leaves it null, so the next Show tries
  // again.
  if (!itemTemplate_) itemTemplate_ = engine::LoadTemplateCached(m_routeItemPrefab);
  if (!itemTemplate_) {
    engine::LogError("TimeLineRoutePopUI: the entry template " + m_routeItemPrefab + " cannot be loaded");
    return;
  }
  for (const ::Checkpoint* row : CheckpointsOf(m_Chapter)) {
    engine::SceneLoadResult built = itemTemplate_->Build(content);
    TimeLineRouteItem* item = built.root ? built.root->GetComponent<TimeLineRouteItem>() : nullptr;
    if (!item) {
      engine::LogError(built.root ? "TimeLineRoutePopUI: the entry template has no TimeLineRouteItem" : built.error);
      // A half-usable entry is removed, and since the offset has not moved yet, the next entry
      // takes its place without a gap.
      if (built.root) engine::Destroy(built.root);
      continue;
    }
    appliedFont_.clear();
    ApplyCollectionFont(built.root, appliedFont_);
    // The entry negates this value: the first gets -40 and sits at y 40. With a height of 100 the
    // step is 110, so the second gets -150 and sits at y 150.
    item->Initialize(INI_POS_Y + TEMP_POS_Y, *row);
    const float step = item->GetHeight() + PADDING_Y;
    TEMP_POS_Y -= step;
    engine::Vector2 size = content->Transform().SizeDelta();
    content->Transform().SetSizeDelta({0, size.y + step});
    m_routePrefabList.push_back(item);
  }
}

void TimeLineRoutePopUI::DeclareFields(engine::FieldTable<TimeLineRoutePopUI>& t) {
  t.Field("scrollRect", &TimeLineRoutePopUI::scrollRect)
      .Field("m_closeBtn", &TimeLineRoutePopUI::m_closeBtn)
      .Field("m_routeItemPrefab", &TimeLineRoutePopUI::m_routeItemPrefab)
      .Field("m_Title_txt", &TimeLineRoutePopUI::m_Title_txt);
}

}  // namespace vask::ui
