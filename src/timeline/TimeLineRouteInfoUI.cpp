/*
 * Fills the panel's text from a Route row and slides it in. The close button and a tap on the
 * panel both end in Close, which plays the click sound before handing over to the base class.
 */
#include "timeline/TimeLineRouteInfoUI.h"

#include "data/rows/Route.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "text/StringTable.h"

namespace vask::ui {

TimeLineRouteInfoUI* TimeLineRouteInfoUI::Find() { return engine::Scene::FindObjectOfType<TimeLineRouteInfoUI>(true); }

void TimeLineRouteInfoUI::Initialize() {
  CollectionPanelUIComponent::Initialize();
  // Binding happens once, as a second Initialize would otherwise add another handler to the
  // button.
  if (m_closeBtn && !closeBound_) {
    m_closeBtn->AddOnClick([this] { Close(); });
    closeBound_ = true;
  }
}

void TimeLineRouteInfoUI::Show(const ::Route& route) {
  if (m_text) m_text->SetText(RowLabelText(route, m_text));
  SlideIn();
}

void TimeLineRouteInfoUI::Close() {
  // On a panel that is not open this does nothing, so a second tap makes no further click sound.
  if (!IsOpen()) return;
  media::SoundManager::Click();
  CollectionPanelUIComponent::Close();
}

void TimeLineRouteInfoUI::OnPointerClick(engine::PointerEventData&) { Close(); }

void TimeLineRouteInfoUI::DeclareFields(engine::FieldTable<TimeLineRouteInfoUI>& t) {
  t.Field("m_closeBtn", &TimeLineRouteInfoUI::m_closeBtn).Field("m_text", &TimeLineRouteInfoUI::m_text);
}

}  // namespace vask::ui
