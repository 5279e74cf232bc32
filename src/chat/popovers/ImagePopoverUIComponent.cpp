/*
 * Shows the picture that a chat row names, as wide as the popover and as high as its proportions
 * ask. Activate looks up the sprite, sizes the image and shows the popover, or closes it when no
 * sprite is found. Inactivate has the chat player lay its list out again, and taps are passed on
 * to that player.
 */
#include "chat/popovers/ImagePopoverUIComponent.h"

#include "chat/ChatUIComponent.h"
#include "chat/popovers/StorySprite.h"
#include "engine/base/Log.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "text/StringTable.h"

namespace vask::ui {

void ImagePopoverUIComponent::Initialize(ChatUIComponent* sender) {
  if (contentImage) contentImage->SetPreserveAspect(true);
  _chatUIComponent = sender;
  Owner()->SetActive(false);
}

void ImagePopoverUIComponent::Activate(int index, bool snapToBottomOnInactive) {
  // Stored before the lookup, because the failure path below calls Inactivate, which reads it.
  SnapToBottomOnInactive = snapToBottomOnInactive;
  const std::string name = Manager::StringTable().ChatLang(index).content;
  auto sprite = StorySpriteByName(name);
  if (contentImage) contentImage->SetSprite(sprite);
  if (!sprite) {
    engine::LogWarning("image is null : " + name);
    // A picture of the row before may still be shown: it goes, rather than stay as an empty frame.
    Inactivate();
    return;
  }
  if (contentImage) {
    const float width = Transform().Size().x;
    contentImage->Transform().SetSizeDelta(BoxOfWidth(sprite.get(), width));
  }
  Owner()->SetActive(true);
}

void ImagePopoverUIComponent::Inactivate() {
  // Closing a popover that is already hidden must not lay the chat list out again.
  if (!IsShown()) return;
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  Owner()->SetActive(false);
}

void ImagePopoverUIComponent::OnPointerClick(engine::PointerEventData& event) {
  if (_chatUIComponent) _chatUIComponent->OnPointerClick(event);
}

void ImagePopoverUIComponent::DeclareFields(engine::FieldTable<ImagePopoverUIComponent>& t) {
  t.Inherit<PopoverUIComponent>()
      .Field("contentImage", &ImagePopoverUIComponent::contentImage);
}

}  // namespace vask::ui
