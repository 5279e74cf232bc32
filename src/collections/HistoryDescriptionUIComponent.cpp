/*
 * Shows one history entry and flips between its picture and its description. Show loads the row
 * and resets the panel to the picture side; SwitchContent then either plays the entry's animation
 * or runs the flip as a tween sequence. No separate flag records the side: the active state of
 * `popoverImage` does. Initialize, Show and SwitchContent each kill a running flip before they go
 * on, so two sequences never drive the same widgets.
 */
#include "collections/HistoryDescriptionUIComponent.h"

#include "chat/popovers/HistoryAnimationUIComponent.h"
#include "data/DataBaseManager.h"
#include "data/rows/History.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/StringTable.h"

namespace vask::ui {

HistoryDescriptionUIComponent* HistoryDescriptionUIComponent::Find() {
  return engine::Scene::FindObjectOfType<HistoryDescriptionUIComponent>(true);
}

void HistoryDescriptionUIComponent::Awake() {
  // Awake is also called from Initialize; the guard keeps each button at one handler.
  if (bound_) return;
  bound_ = true;
  if (m_switchBtn) m_switchBtn->AddOnClick([this] { SwitchContent(); });
  // The play button is held as a plain object, so its Button component is looked up here. It
  // shares SwitchContent with the picture tap, which plays the animation for entries of type 1.
  if (m_animationPlayBtn)
    if (auto* play = m_animationPlayBtn->GetComponent<UIExtension::Button>()) play->AddOnClick([this] { SwitchContent(); });
  if (m_closeBtn) m_closeBtn->AddOnClick([this] { Close(); });
}

void HistoryDescriptionUIComponent::Initialize() {
  // Makes sure the buttons are bound after Initialize, whether or not the engine has called Awake
  // by then.
  Awake();
  if (contentSwitchingSequence.IsActive()) contentSwitchingSequence.Kill();
  CollectionPanelUIComponent::Initialize();
  if (m_animationCtrl) m_animationCtrl->Initialize();
}

void HistoryDescriptionUIComponent::Show(int index) {
  DataBaseManager* database = DataBaseManager::Ins();
  const ::History* row = database ? database->GetHistory(index) : nullptr;
  // Leaves before anything is touched, so an unknown key keeps the panel as it was.
  if (!row) return;
  ApplyCollectionFont(Owner(), appliedFont_);
  const Manager::StringTable texts;
  Owner()->SetActive(true);
  if (titleText) titleText->SetText(texts.Lang(index).content);
  if (tap2descriptionText) tap2descriptionText->SetText("");
  // Only the pointer is kept, so the table row has to outlive its use by SwitchContent.
  m_HistoryData = row;
  if (image) {
    image->SetSprite(CollectionSprite(row->imageCode));
    image->SetPreserveAspect(true);
  }
  if (descriptionText) descriptionText->SetText(RowLabelText(*row, descriptionText));
  // A flip still running from the previous entry would go on changing the scale and the dimming
  // after the reset below.
  if (contentSwitchingSequence.IsActive()) contentSwitchingSequence.Kill();
  // Inactive means the picture side, which is what SwitchContent reads to choose its direction.
  if (popoverImage) popoverImage->Owner()->SetActive(false);
  if (tap2descriptionText) tap2descriptionText->Owner()->SetActive(true);
  // Hides the description by scale alone; the first flip grows it from 0 to 1.
  if (descriptionText) descriptionText->Transform().SetLocalScale({0.0f, 0.0f});
  if (m_animationPlayBtn) m_animationPlayBtn->SetActive(row->type == 1);
  SlideIn();
}

void HistoryDescriptionUIComponent::SwitchContent() {
  if (!m_HistoryData) return;
  // Entries of type 1 return here, so a tap on them never reaches the flip.
  if (m_HistoryData->type == 1) {
    if (m_animationCtrl) m_animationCtrl->Play(m_HistoryData->animation);
    return;
  }
  if (contentSwitchingSequence.IsActive()) contentSwitchingSequence.Kill();
  if (!popoverImage || !descriptionText) return;
  engine::Image* dim = popoverImage;
  engine::Text* description = descriptionText;
  engine::Text* invitation = tap2descriptionText;
  // The dimming image stays active until a closing flip ends. A tap during opening therefore
  // reverses it, while a tap during closing starts closing again from the current values.
  const bool showingDescription = dim->Owner()->ActiveSelf();
  const engine::Color target = showingDescription ? engine::Color{0, 0, 0, 0} : engine::Color{0, 0, 0, 0.8f};
  const float scale = showingDescription ? 0.0f : 1.0f;
  contentSwitchingSequence = engine::Tweens::MakeSequence(this);
  if (!showingDescription) {
    // Activated before the fade starts, as an inactive image would not show it.
    dim->Owner()->SetActive(true);
    if (invitation) invitation->Owner()->SetActive(false);
  }
  // Both tweens are joined, so the fade and the scaling run side by side for the same 0.3 seconds.
  contentSwitchingSequence.Join(engine::Tweens::To(
      this, [dim] { return dim->Color(); }, [dim](engine::Color c) { dim->SetColor(c); }, target, kFlipSeconds));
  contentSwitchingSequence.Join(engine::Tweens::Scale(description->Transform(), {scale, scale}, kFlipSeconds));
  if (showingDescription)
    contentSwitchingSequence.AppendCallback([dim, invitation] {
      dim->Owner()->SetActive(false);
      if (invitation) invitation->Owner()->SetActive(true);
    });
  contentSwitchingSequence.SetEase(engine::Ease::OutCubic);
}

void HistoryDescriptionUIComponent::Close() {
  media::SoundManager::Click();
  // Stopped before the slide begins, so the animation does not play on over a leaving panel.
  if (m_animationCtrl) m_animationCtrl->Stop();
  SlideOut({});
}

void HistoryDescriptionUIComponent::DeclareFields(engine::FieldTable<HistoryDescriptionUIComponent>& t) {
  t.Field("titleText", &HistoryDescriptionUIComponent::titleText)
      .Field("image", &HistoryDescriptionUIComponent::image)
      .Field("popoverImage", &HistoryDescriptionUIComponent::popoverImage)
      .Field("descriptionText", &HistoryDescriptionUIComponent::descriptionText)
      .Field("tap2descriptionText", &HistoryDescriptionUIComponent::tap2descriptionText)
      .Field("m_animationCtrl", &HistoryDescriptionUIComponent::m_animationCtrl)
      .Field("m_animationPlayBtn", &HistoryDescriptionUIComponent::m_animationPlayBtn)
      .Field("m_switchBtn", &HistoryDescriptionUIComponent::m_switchBtn)
      .Field("m_closeBtn", &HistoryDescriptionUIComponent::m_closeBtn);
}

}  // namespace vask::ui
