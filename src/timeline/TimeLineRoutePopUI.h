#pragma once
// The checkpoint list of one chapter: one entry per checkpoint of its routes, made afresh on every showing,
// sliding in from the right; the close button and the back key close it.
#include <memory>
#include <string>
#include <vector>

#include "collections/CollectionKit.h"

namespace engine {
class ScrollRect;
class SceneTemplate;
class Text;
}  // namespace engine
namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

class TimeLineRouteItem;

class TimeLineRoutePopUI : public CollectionPanelUIComponent {
 public:
  static constexpr float INI_POS_Y = -40;
  static constexpr float PADDING_Y = 10;

  engine::ScrollRect* scrollRect = nullptr;
  UIExtension::Button* m_closeBtn = nullptr;
  std::string m_routeItemPrefab = "Prefabs/Timeline/TimeLineRouteItem";
  engine::Text* m_Title_txt = nullptr;
  int m_Chapter = 0;
  std::vector<TimeLineRouteItem*> m_routePrefabList;
  float TEMP_POS_Y = 0;

  static TimeLineRoutePopUI* Find();

  void Initialize() override;
  void Show(int chapterId);
  // Click sound, the entries removed, then the slide out.
  void Close() override;

  static void DeclareFields(engine::FieldTable<TimeLineRoutePopUI>& table);

 private:
  void SetData();
  void RemoveItems();

  std::shared_ptr<engine::SceneTemplate> itemTemplate_;
  std::string appliedFont_;
  bool closeBound_ = false;
};

}  // namespace vask::ui
