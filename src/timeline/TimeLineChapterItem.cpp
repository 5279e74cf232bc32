/*
 * Drives one chapter entry of the timeline: its label, thumbnail, route buttons and connector.
 * Initialize stores the row, and SetData repeats the same three steps later: reset to locked,
 * decide the chapter's state, then fill the route buttons. That order matters, because the route
 * step reads the m_isUnLock set by the chapter step. A chapter counts as open once one of its
 * routes has its state set in DataManager. Taps lead to the route popup, the route info or a
 * message for a locked chapter.
 */
#include "timeline/TimeLineChapterItem.h"

#include "collections/CollectionKit.h"
#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "data/Table.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineHost.h"

namespace vask::ui {

using util::DataManager;

namespace {

std::vector<const ::Route*> RoutesOf(int chapter) {
  DataBaseManager* db = DataBaseManager::Ins();
  return db ? db->GetRoutes(chapter) : std::vector<const ::Route*>{};
}

}  // namespace

void TimeLineChapterItem::Initialize(float posY, const ::Timeline& row) {
  engine::RectTransform& t = Transform();
  t.SetAnchoredPosition({0, -posY});  // the chain grows downward: posY runs negative
  // Only the address is kept, so the row has to outlive this item.
  m_data = &row;
  DoInit();
  DoUnlockMainItem();
  DoUnlockSubItems();
}

void TimeLineChapterItem::SetData() {
  if (!m_data) return;
  DoInit();
  DoUnlockMainItem();
  DoUnlockSubItems();
}

// Hides both connectors first, so a preType other than LEFT or RIGHT leaves the item without one.
// A LEFT item after a LEFT one shows m_ConnectSameSObj; after a RIGHT one it shows
// m_ConnectOtherSObj.
void TimeLineChapterItem::SetConnect(TimeLine_Type preType) {
  if (m_ConnectSameSObj) m_ConnectSameSObj->SetActive(false);
  if (m_ConnectOtherSObj) m_ConnectOtherSObj->SetActive(false);
  if (!m_data || (preType != TimeLine_Type::LEFT && preType != TimeLine_Type::RIGHT)) return;
  const bool same = static_cast<int>(preType) == m_data->type;
  if (engine::GameObject* c = same ? m_ConnectSameSObj : m_ConnectOtherSObj) c->SetActive(true);
}

float TimeLineChapterItem::GetHeight() const { return Transform().Size().y + BOTTOM_CONNECT_HEIGHT; }

bool TimeLineChapterItem::IsOpenRoute(int chapter) {
  for (const ::Route* route : RoutesOf(chapter))
    if (DataManager::GetRouteState(route->num)) return true;
  return false;
}

void TimeLineChapterItem::DoInit() {
  m_isUnLock = false;
  if (m_ChapterBtn) m_ChapterBtn->SetInteractable(false);
  if (m_Header_Text) m_Header_Text->SetText(RowLabelText(*m_data, m_Header_Text));
}

void TimeLineChapterItem::DoUnlockMainItem() {
  m_isUnLock = IsOpenRoute(m_data->chapter);
  if (m_ThumImg) {
    if (m_isUnLock) m_ThumImg->SetSprite(CollectionSprite(m_data->imageID));
    m_ThumImg->Owner()->SetActive(m_isUnLock);
  }
  if (m_ChapterBtn) m_ChapterBtn->SetInteractable(m_isUnLock);
  if (chapterPanelBg)
    chapterPanelBg->SetSprite(CollectionSpriteByName(m_isUnLock ? "ui_ti_bt_ch_00" : "ui_ic_locked_01"));
  // SetData runs this step again, so the flag keeps one tap from firing the handler several times.
  if (m_isUnLock && m_ChapterBtn && !chapterClickBound_) {
    m_ChapterBtn->AddOnClick([this] { OnChapterBtnClick(); });
    chapterClickBound_ = true;
  }
}

void TimeLineChapterItem::DoUnlockSubItems() {
  m_routes = RoutesOf(m_data->chapter);
  for (auto* button : m_RoutesBtns) {
    if (!button) continue;
    button->Owner()->SetActive(false);
    button->SetInteractable(false);
  }
  // With more routes than buttons no route is shown at all, since the buttons were just hidden.
  // The check also keeps the index into m_RoutesBtns below in range.
  if (m_RoutesBtns.size() < m_routes.size()) {
    engine::LogWarning(engine::Format("Route data수가 {0} 보다 큽니다.", m_RoutesBtns.size()));
    return;
  }
  // The handlers capture the button's position, not a route, so they are bound once and stay right
  // when m_routes is refilled.
  if (!routeClicksBound_) {
    for (size_t i = 0; i < m_RoutesBtns.size(); ++i)
      if (m_RoutesBtns[i]) m_RoutesBtns[i]->AddOnClick([this, i] { OnRouteBtnClick(static_cast<int>(i)); });
    routeClicksBound_ = true;
  }
  for (size_t i = 0; i < m_routes.size(); ++i) {
    UIExtension::Button* button = m_RoutesBtns[i];
    if (!button) continue;
    button->Owner()->SetActive(true);
    const bool open = m_isUnLock && DataManager::GetRouteState(m_routes[i]->num);
    auto* image = button->Owner()->GetComponent<engine::Image>();
    if (open) {
      if (image) image->SetSprite(CollectionSprite(m_routes[i]->imageID));
      button->SetInteractable(true);
    } else {
      if (image) image->SetSprite(CollectionSpriteByName(std::string(global::Define::TIMELINE_SUBITEM_LOCK_IMG)));
    }
  }
}

void TimeLineChapterItem::OnChapterBtnClick() {
  media::SoundManager::Click();
  if (m_isUnLock) {
    TimelineHost* host = GetTimelineHost();
    // Find is used only without a host; a host that returns no popup leaves the tap with just the
    // click sound.
    if (TimeLineRoutePopUI* pop = host ? host->RoutePopUI() : TimeLineRoutePopUI::Find()) pop->Show(m_data->chapter);
    return;
  }
  auto* popups = UIExtension::PopupMessageUtility::Get();
  if (!popups) return;
  UIExtension::PopupMessage* popup = popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::OneButton);
  if (!popup) return;
  Manager::StringTable texts;
  popup->SetupElement(texts.Lang(global::TextId(global::Shown::ChapterLocked)).content, texts.Lang(global::TextId(global::Shown::Yes)).content, [popup] { popup->Dispose(); }, {});
}

void TimeLineChapterItem::OnPointerClick(engine::PointerEventData&) {
  // The chapter button is not interactable while locked, so a tap on a locked entry is handled
  // here. An open chapter is left to the button, otherwise one tap could call the handler twice.
  if (m_data && !m_isUnLock) OnChapterBtnClick();
}

void TimeLineChapterItem::OnRouteBtnClick(int index) {
  // Buttons past the last route have handlers too: with 3 routes and 5 buttons, positions 3 and 4
  // are turned away here.
  if (index < 0 || static_cast<size_t>(index) >= m_routes.size()) return;
  const ::Route* route = m_routes[static_cast<size_t>(index)];
  if (!DataManager::GetRouteState(route->num)) return;
  media::SoundManager::Click();
  TimelineHost* host = GetTimelineHost();
  if (TimeLineRouteInfoUI* info = host ? host->RouteInfoUI() : TimeLineRouteInfoUI::Find()) info->Show(*route);
}

void TimeLineChapterItem::DeclareFields(engine::FieldTable<TimeLineChapterItem>& t) {
  // The methods above test these pointers before use, so one left null drops its own part of the
  // display.
  t.Field("m_Header_Text", &TimeLineChapterItem::m_Header_Text)
      .Field("m_ThumImg", &TimeLineChapterItem::m_ThumImg)
      .Field("m_ChapterBtn", &TimeLineChapterItem::m_ChapterBtn)
      .Field("m_RoutesBtns", &TimeLineChapterItem::m_RoutesBtns)
      .Field("m_ConnectSameSObj", &TimeLineChapterItem::m_ConnectSameSObj)
      .Field("m_ConnectOtherSObj", &TimeLineChapterItem::m_ConnectOtherSObj)
      .Field("chapterPanelBg", &TimeLineChapterItem::chapterPanelBg);
}

}  // namespace vask::ui
