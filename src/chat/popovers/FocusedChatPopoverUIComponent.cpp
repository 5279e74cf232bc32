/*
 * Shows one chat text in a bubble fitted to it, together with a picture chosen by the chat row.
 * Activate sets picture and text, measures, sizes the background and only then shows the object.
 * Inactivate hides it again and passes the stored snap flag to the chat.
 */
#include "chat/popovers/FocusedChatPopoverUIComponent.h"

#include <algorithm>

#include "chat/ChatScript.h"
#include "chat/ChatUIComponent.h"
#include "chat/popovers/StorySprite.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::ui {

void FocusedChatPopoverUIComponent::Initialize(ChatUIComponent* sender) {
  PopoverUIComponent::Initialize(sender);
  Owner()->SetActive(false);
}

void FocusedChatPopoverUIComponent::Activate(int index, bool snapToBottomOnInactive) {
  // Overwritten at each activation, so Inactivate has no need to clear it.
  SnapToBottomOnInactive = snapToBottomOnInactive;
  const ChatData* row = Manager::StringTable().GetChatData(index);
  // Only a row whose first command is Param changes the picture; otherwise the sprite set before
  // stays.
  if (row && chat::ChatScript::CommandOf(*row, 1) == chat::Command::Param) {
    // The id used when value1 is not a number: 12 selects picture 12, while abc logs the warning
    // and looks up picture 0.
    int imageId = 0;
    if (auto parsed = chat::ChatScript::ParseInt(row->value1)) {
      imageId = *parsed;
    } else {
      engine::LogWarning(engine::Format("check {0} : {1} !!", row->command1, row->value1));
    }
    if (profileImage) profileImage->SetSprite(StorySpriteOfPicture(imageId));
  }
  // Also applies to a sprite that was already there. The height is fixed and the width follows the
  // picture: at a fixed height of 200, a 300 x 600 picture becomes 100 x 200.
  if (profileImage && profileImage->Sprite())
    profileImage->Transform().SetSizeDelta(BoxOfHeight(profileImage->Sprite().get(), imageFixedHeight));

  if (text) {
    text->SetText(Manager::StringTable().ChatLang(index).content);
    // Long texts wrap at textMaxWidth; short ones keep their one-line width, so the bubble hugs them.
    const float width = std::min(text->PreferredWidth(), textMaxWidth);
    // Measured at the final width, since wrapping adds lines. With a maximum of 600, a text 900
    // wide on one line is measured at 600, one of 250 at 250.
    const float height = text->PreferredHeight(width);
    text->Transform().SetSizeDelta({width, height});
    // textPadding is the total for both sides: a text 250 wide with a padding of 40 gets a
    // background 290 wide.
    if (chatBackground) chatBackground->Transform().SetSizeDelta({width + textPadding.x, height + textPadding.y});
  }
  Owner()->SetActive(true);
}

void FocusedChatPopoverUIComponent::Inactivate() {
  // A popover that is not open must not make the chat resize or scroll.
  if (!IsShown()) return;
  if (_chatUIComponent) _chatUIComponent->ResizeScrollRect(SnapToBottomOnInactive);
  Owner()->SetActive(false);
}

void FocusedChatPopoverUIComponent::DeclareFields(engine::FieldTable<FocusedChatPopoverUIComponent>& t) {
  t.Inherit<PopoverUIComponent>()
      .Field("profileImage", &FocusedChatPopoverUIComponent::profileImage)
      .Field("chatBackground", &FocusedChatPopoverUIComponent::chatBackground)
      .Field("text", &FocusedChatPopoverUIComponent::text)
      .Field("imageFixedHeight", &FocusedChatPopoverUIComponent::imageFixedHeight)
      .Field("contentPadding", &FocusedChatPopoverUIComponent::contentPadding)
      .Field("textMaxWidth", &FocusedChatPopoverUIComponent::textMaxWidth)
      .Field("textPadding", &FocusedChatPopoverUIComponent::textPadding);
}

}  // namespace vask::ui
