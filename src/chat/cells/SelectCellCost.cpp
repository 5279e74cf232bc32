/*
 * Finds the badge's icon and label once, then shows or hides the badge's object and rewrites its
 * text whenever a cost arrives for its own button.
 */
#include "chat/cells/SelectCellCost.h"

#include "economy/ReplyCost.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "state/DataManager.h"

namespace vask::UIExtension::ChatUIComponentExtension {

void SelectCellCost::Awake() {
  if (!m_ticketImg) {
    for (engine::Image* image : GetComponentsInChildren<engine::Image>(true))
      if (image->Owner() != Owner()) {
        m_ticketImg = image;
        break;
      }
  }
  if (!m_text) m_text = GetComponentInChildren<engine::Text>(true);
}

void SelectCellCost::SetData(int param, int cost) {
  if (param != m_Value) return;
  const bool visible = economy::ReplyCost::BadgeVisible(cost, util::DataManager::Id());
  Owner()->SetActive(visible);
  // A badge that goes hidden keeps its old text until the next visible cost.
  if (visible && m_text) m_text->SetText(economy::ReplyCost::BadgeText(cost));
}

void SelectCellCost::DeclareFields(engine::FieldTable<SelectCellCost>& t) {
  t.Field("m_ticketImg", &SelectCellCost::m_ticketImg)
      .Field("m_text", &SelectCellCost::m_text)
      .Field("m_Value", &SelectCellCost::m_Value);
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
