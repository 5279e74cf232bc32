#pragma once
// The chapter timeline tab: a vertical chain of chapter panels, one per row of the timeline table, built once
// and brought up to date with the unlock states every time the tab appears.
#include <memory>
#include <string>
#include <vector>

#include "shell/kit/TabUIComponent.h"
#include "text/IChangeFont.h"

namespace engine {
class ScrollRect;
class SceneTemplate;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class TimeLineChapterItem;

class TimelineUIComponent2 : public TabUIComponent, public Manager::IChangeFont {
 public:
  enum class TYPE { TYPE1 = 0, TYPE2 = 1 };

  TYPE m_TYPE = TYPE::TYPE1;
  engine::ScrollRect* scrollRect = nullptr;
  std::string m_SingleTypeItemPrefab = "Prefabs/Timeline/ChapterItemSingle";
  std::string m_LeftItemPrefab = "Prefabs/Timeline/ChapterItemLeft";
  std::string m_RightItemPrefab = "Prefabs/Timeline/ChapterItemRight";
  std::vector<TimeLineChapterItem*> m_ItemPrefabList;
  float TEMP_POS_Y = 0;

  // Builds the panels once, then hides the tab.
  void Initialize() override;
  // Shows the tab and refreshes every panel.
  void OnComponentAppears() override;
  void ChangeFont(Manager::FontManager& fontManager) override;

  static void DeclareFields(engine::FieldTable<TimelineUIComponent2>& table);

 private:
  void DoInitOnce();
  std::shared_ptr<engine::SceneTemplate> TemplateFor(int type);

  std::shared_ptr<engine::SceneTemplate> single_, left_, right_;
};

}  // namespace vask::ui
