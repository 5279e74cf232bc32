/*
 * Shows an interlude card built from an End row over the chat and reports back when it is tapped.
 * Show stores the request, fills the card and enables input straight away; OnTapped then hides the
 * card, tells the chat and runs the stored callback. A missing row leaves the picture and text
 * empty, but the card still shows and can be tapped.
 */
#include "chat/outcome/Dream2UIComponent.h"

#include <utility>

#include "chat/ChatUIComponent.h"
#include "chat/outcome/OutcomeRows.h"
#include "config/Define.h"
#include "chat/popovers/StorySprite.h"
#include "data/rows/End.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/StringTable.h"

namespace vask::ui {

void Dream2UIComponent::Show(int id, Parameter type, std::function<void(Parameter)> callback) {
  onComplete = std::move(callback);
  m_value = id;
  m_type = type;
  if (type != Parameter::Dream2) {
    engine::LogWarning("type wrong !!!");
    return;
  }
  Owner()->SetActive(true);
  const ::End* end = FindEndRow(id);
  std::shared_ptr<engine::Sprite> sprite = end ? StorySpriteOfPicture(end->imageCode) : nullptr;
  if (endImage) {
    endImage->SetSprite(sprite);
    // Without a sprite the image is disabled, so no empty box is drawn in its place.
    endImage->SetEnabled(sprite != nullptr);
    // The box is worked out from the card's own width, not from a fixed one as on the ending card.
    if (sprite) endImage->Transform().SetSizeDelta(BoxOfWidth(sprite.get(), Transform().Size().x));
  }
  // Like the dream and death cards, the interlude says how to go on.
  if (continueText) continueText->SetText(InterfaceLabelText(continueText));
  if (subTitleText) subTitleText->SetText("");
  if (contentText) contentText->SetText(end ? RowLabelText(*end, contentText) : std::string());
  onClick = [this] { OnTapped(); };
  EnableInteraction();
}

void Dream2UIComponent::OnTapped() {
  interactable = false;
  Owner()->SetActive(false);
  // The card is already hidden and the chat told before the callback runs, so whatever the
  // callback starts no longer has the interlude in front of it.
  if (ChatUIComponent* chat = Chat()) chat->OnComponentAppears();
  if (onComplete) onComplete(m_type);
}

void Dream2UIComponent::DeclareFields(engine::FieldTable<Dream2UIComponent>& t) {
  t.Inherit<OutcomeCardUIComponent>()
      .Field("endImage", &Dream2UIComponent::endImage)
      .Field("subTitleText", &Dream2UIComponent::subTitleText)
      .Field("contentText", &Dream2UIComponent::contentText);
}

}  // namespace vask::ui
