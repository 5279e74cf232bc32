/*
 * Fills the detail panel for one achievement, slides it in and stacks its parts in the scrolling
 * area. Show sets the picture, title and description, puts the scroll position back to the top and
 * then calls FitContent to place them. FitContent relies on Show having decided whether the
 * picture is active, and on the texts being set, since it measures them.
 */
#include "collections/AchievementInfoUI.h"

#include "data/rows/Achievement.h"
#include "data/rows/SourceList.h"
#include "data/DataBaseManager.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/StringTable.h"

namespace vask::ui {
// Looked up when a cell is tapped: the panel lives beside the tabs on the game screen.
AchievementInfoUI* AchievementInfoUI::Find() { return engine::Scene::FindObjectOfType<AchievementInfoUI>(true); }

void AchievementInfoUI::Awake() {
  if (bound_ || !m_closeBtn) return;
  bound_ = true;
  m_closeBtn->AddOnClick([this] { DoOnClose(); });
}

void AchievementInfoUI::Initialize() {
  // Called directly so that the close button is bound even if the engine has not yet woken the
  // panel; bound_ makes a repeated call harmless.
  Awake();
  CollectionPanelUIComponent::Initialize();
}

void AchievementInfoUI::Show(const ::Achievement& ach) {
  ApplyCollectionFont(Owner(), appliedFont_);
  if (m_Image) {
    // Hidden first and shown again only when a picture is found, so the picture of the achievement
    // viewed before cannot remain.
    m_Image->Owner()->SetActive(false);
    DataBaseManager* database = DataBaseManager::Ins();
    // An image code of 0 means the achievement has no large picture, so the table is not asked.
    const ::SourceList* picture = ach.imageCode != 0 && database ? database->GetSourceList(ach.imageCode) : nullptr;
    if (picture && !picture->Image.empty()) {
      m_Image->SetSprite(CollectionSpriteByName(picture->Image));
      m_Image->SetPreserveAspect(true);
      m_Image->Owner()->SetActive(true);
    }
  }
  const Manager::StringTable texts;
  if (titleText) titleText->SetText(texts.Lang(ach.informationCode).content);
  if (m_description) m_description->SetText(RowLabelText(ach, m_description) + "\n\n");
  if (m_ScrollRect) {
    // Any scrolling left from the last visit is stopped before the content goes back to the top,
    // or it could carry the content away again.
    m_ScrollRect->StopMovement();
    if (engine::GameObject* content = m_ScrollRect->Content())
      content->Transform().SetAnchoredPosition({content->Transform().AnchoredPosition().x, 0.0f});
  }
  SlideIn();
  FitContent();
}

void AchievementInfoUI::FitContent() {
  // Picture (when shown), title and description stack from the top of the content, which is as tall as they are.
  constexpr float kMargin = 60.0f, kGap = 40.0f;
  float y = kMargin;
  // ActiveSelf reads the picture's own switch, as Show left it, regardless of whether its parents
  // are active.
  if (m_Image && m_Image->Owner()->ActiveSelf()) {
    engine::RectTransform& picture = m_Image->Transform();
    picture.SetAnchoredPosition({picture.AnchoredPosition().x, y});
    y += picture.SizeDelta().y + kGap;
  }
  for (engine::Text* text : {titleText, m_description}) {
    if (!text) continue;
    engine::RectTransform& t = text->Transform();
    // Measured at the text's present width, so wrapped lines count towards the height.
    const float height = text->PreferredHeight(t.Size().x);
    t.SetAnchoredPosition({t.AnchoredPosition().x, y});
    t.SetSizeDelta({t.SizeDelta().x, height});
    y += height + kGap;
  }
  if (m_sizeFitter) {
    engine::RectTransform& content = m_sizeFitter->Transform();
    // The gap after the last part stays in the sum. A picture 600 high, a title of 50 and a
    // description of 300 sit at 60, 700 and 790; y ends at 1130 and the content becomes 1190 high.
    content.SetSizeDelta({content.SizeDelta().x, y + kMargin});
  }
}

void AchievementInfoUI::DoOnClose() { SlideOut({}); }

void AchievementInfoUI::DeclareFields(engine::FieldTable<AchievementInfoUI>& t) {
  t.Field("m_closeBtn", &AchievementInfoUI::m_closeBtn)
      .Field("m_Image", &AchievementInfoUI::m_Image)
      .Field("m_description", &AchievementInfoUI::m_description)
      .Field("titleText", &AchievementInfoUI::titleText)
      .Field("m_ScrollRect", &AchievementInfoUI::m_ScrollRect)
      .Field("m_sizeFitter", &AchievementInfoUI::m_sizeFitter);
}

}  // namespace vask::ui
