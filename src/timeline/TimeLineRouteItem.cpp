/*
 * Initialize places one list entry and sets its look from the unlock state of the checkpoint's
 * route. A later tap goes through TransitToCheckpoint, which reads the row stored by Initialize
 * and asks for the restart with a plan made from it.
 */
#include "timeline/TimeLineRouteItem.h"

#include "config/Define.h"
#include "data/rows/Checkpoint.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"
#include "text/StringTable.h"
#include "timeline/CheckpointRestart.h"

namespace vask::ui {

void TimeLineRouteItem::Initialize(float posY, const ::Checkpoint& data) {
  for (engine::GameObject* icon : {m_checkIco, m_xIco, m_moreIco})
    if (icon) icon->SetActive(false);
  // The entry's own Button and Image serve as fallbacks when the fields were left unset.
  if (!m_btn) m_btn = Owner()->GetComponent<UIExtension::Button>();
  if (!m_bgImg) m_bgImg = Owner()->GetComponent<engine::Image>();
  // Grey is the starting colour, and a locked entry keeps it; the unlocked branch below turns it
  // white.
  if (m_bgImg) m_bgImg->SetColor({0.5f, 0.5f, 0.5f, 1});
  // The handler reads m_data at the time of the tap, so one binding still serves after Initialize
  // is given another row.
  if (m_btn && !clickBound_) {
    m_btn->AddOnClick([this] { TransitToCheckpoint(); });
    clickBound_ = true;
  }
  Transform().SetAnchoredPosition({0, -posY});
  // Only the address is kept, so the row must outlive this entry.
  m_data = &data;
  if (util::DataManager::GetRouteState(data.routeID)) {
    if (m_bgImg) m_bgImg->SetColor(engine::Color::White());
    if (m_btn) m_btn->SetInteractable(true);
    if (m_text) m_text->SetText(RowLabelText(data, m_text));
  } else {
    if (m_btn) m_btn->SetInteractable(false);
    if (m_text) m_text->SetText("????");
  }
}

float TimeLineRouteItem::GetHeight() const { return Transform().Size().y; }

void TimeLineRouteItem::TransitToCheckpoint() {
  // The lock is tested again here because the method is public and can be called without the
  // button.
  if (!m_data || !util::DataManager::GetRouteState(m_data->routeID)) return;
  Manager::StringTable texts;
  CheckpointRestart::Ask(texts.Lang(global::TextId(global::Shown::CheckpointQuestion)).content, PlanOf(*m_data));
}

void TimeLineRouteItem::DeclareFields(engine::FieldTable<TimeLineRouteItem>& t) {
  t.Field("m_bgImg", &TimeLineRouteItem::m_bgImg)
      .Field("m_btn", &TimeLineRouteItem::m_btn)
      .Field("m_text", &TimeLineRouteItem::m_text)
      .Field("m_checkIco", &TimeLineRouteItem::m_checkIco)
      .Field("m_xIco", &TimeLineRouteItem::m_xIco)
      .Field("m_moreIco", &TimeLineRouteItem::m_moreIco);
}

}  // namespace vask::ui
