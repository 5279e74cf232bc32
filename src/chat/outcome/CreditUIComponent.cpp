/*
 * Opens and closes the credits panel by moving its anchored y between minus its own height and 0.
 * OnVisibilityChanged handles both directions, and the close button and the back key go through
 * it. The texts are filled in at each opening, and the object is switched off when a closing slide
 * ends.
 */
#include "chat/outcome/CreditUIComponent.h"

#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::ui {

void CreditUIComponent::Awake() {
  if (closeButton) closeButton->AddOnClick([this] { OnVisibilityChanged(false); });
}

void CreditUIComponent::OnVisibilityChanged(bool isVisible) {
  m_IsVisible = isVisible;
  // An earlier slide is stopped first; otherwise the end of an unfinished closing could switch off
  // a panel that has just been reopened.
  slide_.Kill();
  engine::RectTransform& panel = Transform();
  const float height = panel.Size().y;
  const float slide = engine::Tweens::MotionSeconds(SlideSeconds);
  if (isVisible) {
    Owner()->SetActive(true);
    panel.SetAnchoredPosition({panel.AnchoredPosition().x, -height});
    if (titleText) titleText->SetText(Manager::StringTable().Lang(global::Define::CREDIT).content);
    if (contentText) {
      // Without a database the text is empty, and the panel still opens.
      DataBaseManager* database = DataBaseManager::Ins();
      contentText->SetText(database ? database->LoadCreditTextFromDB() : std::string());
      // Measured after the text is set, at the width the text has now: a preferred height of 800
      // with the default padding gives 920.
      const float width = contentText->Transform().Size().x;
      contentText->Transform().SetSizeDelta(
          {contentText->Transform().SizeDelta().x, contentText->PreferredHeight(width) + contentPadding});
    }
    slide_ = engine::Tweens::AnchorPos(panel, {panel.AnchoredPosition().x, 0}, slide);
  } else {
    // With an inactive parent there is nothing to slide on screen, so the panel's own flag is
    // cleared at once and it stays hidden when the parent comes back.
    if (!Owner()->ActiveInHierarchy()) {
      Owner()->SetActive(false);
      return;
    }
    slide_ = engine::Tweens::AnchorPos(panel, {panel.AnchoredPosition().x, -height}, slide)
                 .OnComplete([this] { Owner()->SetActive(false); });
  }
}

bool CreditUIComponent::OnEscClick() {
  // The flag drops as soon as closing starts, so a second press during the slide returns false.
  if (!m_IsVisible) return false;
  OnVisibilityChanged(false);
  return true;
}

void CreditUIComponent::DeclareFields(engine::FieldTable<CreditUIComponent>& t) {
  t.Field("titleText", &CreditUIComponent::titleText)
      .Field("contentText", &CreditUIComponent::contentText)
      .Field("contentPadding", &CreditUIComponent::contentPadding)
      .Field("closeButton", &CreditUIComponent::closeButton);
}

}  // namespace vask::ui
