/*
 * Fills the card with a row's text and optional portrait, fits the card to the text and runs an
 * endless pulse on both. Activate does the filling and sizing and then starts the pulse if
 * animateOnActive is set. The pulse is held in _animationSequence, which is killed before a new
 * one starts and when the popover closes.
 */
#include "chat/popovers/MonologPopoverUIComponent.h"

#include <algorithm>

#include "chat/ChatScript.h"
#include "chat/popovers/StorySprite.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::ui {

void MonologPopoverUIComponent::Initialize(ChatUIComponent* sender) {
  PopoverUIComponent::Initialize(sender);
  Owner()->SetActive(false);
}

void MonologPopoverUIComponent::Activate(int index) {
  Owner()->SetActive(true);
  // Switched on again for each row, since a row without a portrait leaves it off.
  if (thumbnailImage) thumbnailImage->Owner()->SetActive(true);
  const ChatData* row = Manager::StringTable().GetChatData(index);
  // A missing row counts as one without a portrait, and its text becomes empty further down.
  const bool hasThumbnail = row && row->thumbnail != 0;
  if (hasThumbnail) {
    if (thumbnailImage) thumbnailImage->SetSprite(StorySpriteOfPicture(row->thumbnail));
  } else if (thumbnailImage) {
    thumbnailImage->Owner()->SetActive(false);
  }
  if (text) {
    text->Transform().SetAnchoredPosition(hasThumbnail ? TextPositionWithThumbnail : TextPositionWithoutThumbnail);
    text->SetAlignment(hasThumbnail ? engine::TextAnchor::UpperCenter : engine::TextAnchor::MiddleLeft);
    text->SetText(row ? chat::ChatScript::MessageTextOf(*row) : std::string());
  }

  if (resizeElementsOnActive && text) {
    // Starts from the default size, so nothing of the previous row's fitted size remains.
    text->Transform().SetSizeDelta(defaultTextRectSize);
    const float width = std::min(text->PreferredWidth(), defaultTextRectSize.x);
    // The height is measured at the full default width, where the text wraps, and never falls
    // below the default height. With the default 760 by 120, a text preferring 900 in width and
    // 200 in height when wrapped gets 760 by 200; the background then becomes 760 + 120 = 880 wide
    // and 2 * 200 + 40 + 120 = 560 high.
    const float height = std::max(text->PreferredHeight(defaultTextRectSize.x), defaultTextRectSize.y);
    text->Transform().SetSizeDelta({width, height});
    if (backgroundImageRectTransform)
      backgroundImageRectTransform->Transform().SetSizeDelta(
          {defaultTextRectSize.x + contentPadding.x, 2 * height + contentSpace + contentPadding.y});
  }
  if (animateOnActive) StartPulse();
}

void MonologPopoverUIComponent::StartPulse() {
  // Activate can run again while the card is still showing; without this, two sequences would
  // drive the same scales.
  _animationSequence.Kill();
  engine::RectTransform* background = backgroundImageRectTransform ? &backgroundImageRectTransform->Transform() : nullptr;
  engine::RectTransform* portrait = thumbnailImage ? &thumbnailImage->Transform() : nullptr;
  const float factor = animationScaleFactor;
  // A missing target still gets its tween, which then does nothing, so the timing of the loop is
  // the same with or without a portrait.
  auto scaleTo = [this](engine::RectTransform* target, float from, float to) {
    return engine::Tweens::To(this, from, to, 0.5f, [target](float s) {
             if (target) target->SetLocalScale({s, s});
           }).SetEase(engine::Ease::InOutCubic);
  };
  _animationSequence = engine::Tweens::MakeSequence(this);
  // Each loop starts from rest; the portrait follows the card a quarter second behind.
  _animationSequence.InsertCallback(0.0f, [background, portrait] {
    if (background) background->SetLocalScale({1, 1});
    if (portrait) portrait->SetLocalScale({1, 1});
  });
  // The card grows from 0 to 0.5 s, rests at full size until 0.75 s and shrinks until 1.25 s. The
  // portrait does the same from 0.25 s to 1.5 s, which is where the loop ends.
  _animationSequence.Insert(0.0f, scaleTo(background, 1.0f, factor))
      .Insert(0.25f, scaleTo(portrait, 1.0f, factor))
      .Insert(0.75f, scaleTo(background, factor, 1.0f))
      .Insert(1.0f, scaleTo(portrait, factor, 1.0f));
  _animationSequence.SetLoops(-1, engine::LoopType::Restart);
}

void MonologPopoverUIComponent::Inactivate() {
  if (!IsShown()) return;
  // The scales stay where the pulse stopped; the callback at the start of the next pulse sets them
  // back to 1.
  _animationSequence.Kill();
  Owner()->SetActive(false);
}

void MonologPopoverUIComponent::DeclareFields(engine::FieldTable<MonologPopoverUIComponent>& t) {
  t.Inherit<PopoverUIComponent>()
      .Field("animateOnActive", &MonologPopoverUIComponent::animateOnActive)
      .Field("resizeElementsOnActive", &MonologPopoverUIComponent::resizeElementsOnActive)
      .Field("animationScaleFactor", &MonologPopoverUIComponent::animationScaleFactor)
      .Field("defaultTextRectSize", &MonologPopoverUIComponent::defaultTextRectSize)
      .Field("contentSpace", &MonologPopoverUIComponent::contentSpace)
      .Field("contentPadding", &MonologPopoverUIComponent::contentPadding)
      .Field("backgroundImageRectTransform", &MonologPopoverUIComponent::backgroundImageRectTransform)
      .Field("thumbnailImage", &MonologPopoverUIComponent::thumbnailImage)
      .Field("text", &MonologPopoverUIComponent::text);
}

}  // namespace vask::ui
