#pragma once
// One chapter panel of the timeline: the chapter's title, its picture and one button per route once any of
// its routes is unlocked, and the connector drawn up to the panel before it.
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "timeline/TimeLine_Type.h"

class Route;
class Timeline;

namespace engine {
class GameObject;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {
class Button;
}

namespace vask::ui {

// A tap on a closed panel (outside its buttons) tells the player it is locked.
class TimeLineChapterItem : public engine::Component, public engine::IPointerClickHandler {
 public:
  static constexpr float BOTTOM_CONNECT_HEIGHT = 150;

  engine::Text* m_Header_Text = nullptr;
  engine::Image* m_ThumImg = nullptr;
  UIExtension::Button* m_ChapterBtn = nullptr;
  std::vector<UIExtension::Button*> m_RoutesBtns;
  engine::GameObject* m_ConnectSameSObj = nullptr;
  engine::GameObject* m_ConnectOtherSObj = nullptr;
  engine::Image* chapterPanelBg = nullptr;

  void Initialize(float posY, const ::Timeline& row);
  void SetData();
  void SetConnect(TimeLine_Type preType);
  float GetHeight() const;
  static bool IsOpenRoute(int chapter);

  void OnChapterBtnClick();
  void OnRouteBtnClick(int index);
  void OnPointerClick(engine::PointerEventData& event) override;

  const ::Timeline* Data() const { return m_data; }
  bool IsUnLock() const { return m_isUnLock; }
  const std::vector<const ::Route*>& Routes() const { return m_routes; }

  static void DeclareFields(engine::FieldTable<TimeLineChapterItem>& table);

 private:
  void DoInit();
  void DoUnlockMainItem();
  void DoUnlockSubItems();

  const ::Timeline* m_data = nullptr;
  std::vector<const ::Route*> m_routes;
  bool m_isUnLock = false;
  bool chapterClickBound_ = false;
  bool routeClicksBound_ = false;
};

}  // namespace vask::ui
