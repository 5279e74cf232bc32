/*
 * Shows the card of an ending or a dream as a chain of steps, each started by the one before. Show
 * records the request and fades out, Build fills the card and fades in, and only after that is
 * input enabled. The kind picks the tap handler: an ending opens the credits, while a dream fades
 * out and starts the next chapter. m_value and m_type carry the request across the fades.
 */
#include "chat/outcome/EndUIComponent.h"

#include <utility>

#include "chat/ChatUIComponent.h"
#include "chat/outcome/EndingCreditUIComponent.h"
#include "chat/outcome/OutcomeRows.h"
#include "chat/popovers/StorySprite.h"
#include "data/rows/End.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "platform/RequestReviewManager.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::ui {

void EndUIComponent::Show(int id, Parameter type, std::function<void(Parameter)> callback) {
  engine::LogInfo(engine::Format("EndUIComponent.Show, End:ID:{0}, Type:{1}", id, static_cast<int>(type)));
  onComplete = std::move(callback);
  m_value = id;
  m_type = type;
  // For another kind no fade starts and no card is built, though the request is already stored.
  if (type != Parameter::End && type != Parameter::Dream) return;
  FadeOut(FadeOutSeconds, [this] { Build(); });
}

void EndUIComponent::Build() {
  interactable = false;
  Owner()->SetActive(true);
  // Without its End row the card shows without picture and text and still leads on.
  const ::End* end = FindEndRow(m_value);
  std::shared_ptr<engine::Sprite> sprite = end ? StorySpriteOfPicture(end->imageCode) : nullptr;
  if (endImage) {
    endImage->SetSprite(sprite);
    endImage->SetEnabled(sprite != nullptr);
    if (sprite) endImage->Transform().SetSizeDelta(BoxOfWidth(sprite.get(), ImageWidth));
  }
  ResetInteraction();
  if (contentText) contentText->SetText(end ? RowLabelText(*end, contentText) : std::string());
  if (m_type == Parameter::End) onClick = [this] { OnEndingTapped(); };
  else onClick = [this] { OnDreamTapped(); };
  // The chat's cells are cleared only when the fade-in has finished, and the delay before the card
  // takes a tap is counted from then too.
  FadeIn(FadeInSeconds, [this] {
    if (ChatUIComponent* chat = Chat()) chat->CellClear();
    EnableInteractionLater();
  });
}

void EndUIComponent::OnEndingTapped() {
  interactable = false;
  SetContinueVisible(false);
  // The credits fade the screen out over TapFadeOutSeconds before they show.
  if (onComplete) onComplete(m_type);
  // The callback has run by now, and this method leaves the card active. With no credits in the
  // scene the tap ends in a logged error.
  if (EndingCreditUIComponent* credits = Credits()) credits->Show();
  else engine::LogError("EndUIComponent: no ending credits in the scene");
}

void EndUIComponent::OnDreamTapped() {
  // One hand-over per card: further taps wait for it.
  interactable = false;
  SetContinueVisible(false);
  // The nesting sets the order: the fade starts from the review request's callback, and when its
  // two seconds are over the card is hidden, the callback runs and the next chapter starts.
  util::RequestReviewManager::RequestReview(util::DataManager::Id(), [this] {
    FadeOut(DreamFadeOutSeconds, [this] {
      Owner()->SetActive(false);
      if (onComplete) onComplete(m_type);
      NextChapterStart();
    });
  });
}

EndingCreditUIComponent* EndUIComponent::Credits() {
  // The component found is kept for later calls and looked up again once it has been destroyed, so
  // a stale pointer is not handed out. The result can still be null, which the caller checks.
  if (!endingCreditUIComponent || endingCreditUIComponent->IsDestroyed())
    endingCreditUIComponent = engine::Scene::FindObjectOfType<EndingCreditUIComponent>(true);
  return endingCreditUIComponent;
}

void EndUIComponent::DeclareFields(engine::FieldTable<EndUIComponent>& t) {
  t.Inherit<OutcomeCardUIComponent>()
      .Field("endImage", &EndUIComponent::endImage)
      .Field("subTitleText", &EndUIComponent::subTitleText)
      .Field("contentText", &EndUIComponent::contentText)
      .Field("endingCreditUIComponent", &EndUIComponent::endingCreditUIComponent);
}

}  // namespace vask::ui
