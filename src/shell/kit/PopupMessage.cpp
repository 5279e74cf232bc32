/*
 * Fits a reusable message box to its text and buttons. Each SetupElement stores the close action,
 * measures the main text, sizes and wires the buttons it uses, then derives the background height
 * from those measurements. The text must be measured before the background, since textHeight_
 * carries the result between the two steps. Dispose ends the cycle by hiding the popup and running
 * the stored action.
 */
#include "shell/kit/PopupMessage.h"

#include <algorithm>
#include <utility>

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "text/FontManager.h"

namespace vask::UIExtension {

void PopupMessage::SetMainText(const std::string& text) {
  // Cleared first so that, without a main text, the layout does not reuse the height of an earlier
  // message.
  textHeight_ = 0;
  if (!mainText) return;
  mainText->SetText(text);
  textHeight_ = mainText->PreferredHeight(mainTextMaxWidth);
  mainText->Transform().SetSize({mainTextMaxWidth, textHeight_});
}

// The width is fixed and the height follows the label. With the default values, a label 40 high
// gives a button of 300 + 80 by 40 + 50, so 380 by 90. A null button yields a zero size, and a
// button without a text gets the padding as its whole height.
engine::Vector2 PopupMessage::SetupButton(Button* button, const std::string& label, std::function<void()> onClick) {
  if (!button) return {};
  engine::Vector2 labelSize{buttonTextMaxWidth, 0};
  if (button->text) {
    // A caller that gives no label leaves the one the template names (the notice's button says "OK").
    button->text->SetText(label.empty() ? vask::ui::InterfaceLabelText(button->text) : label);
    labelSize.y = button->text->PreferredHeight(buttonTextMaxWidth);
    button->text->Transform().SetSize(labelSize);
  }
  const engine::Vector2 size = labelSize + buttonPadding;
  button->Transform().SetSize(size);
  // A pooled button may still hold the action of its former message; without this, one click would
  // run both.
  button->RemoveAllOnClick();
  button->AddOnClick(std::move(onClick));
  return size;
}

void PopupMessage::SetBackgroundHeight(float height) {
  if (!backgroundImageRect) return;
  engine::RectTransform& rect = backgroundImageRect->Transform();
  // The default height is a minimum, so short messages share one box size; the width stays as it
  // is.
  rect.SetSize({rect.Size().x, std::max(height, defaultMessageHeight)});
}

float PopupMessage::BackgroundHeight() const {
  return backgroundImageRect ? backgroundImageRect->Transform().Size().y : 0.0f;
}

void PopupMessage::SetupElement(const std::string& mainString, std::function<void()> myOnCloseCallBack) {
  _onCloseCallBack = std::move(myOnCloseCallBack);
  SetMainText(mainString);
  SetBackgroundHeight(textHeight_ + contentPadding);
}

void PopupMessage::SetupElement(const std::string& mainString, const std::string& buttonString,
                                std::function<void()> buttonOnClick, std::function<void()> myOnCloseCallBack) {
  _onCloseCallBack = std::move(myOnCloseCallBack);
  SetMainText(mainString);
  const engine::Vector2 button = SetupButton(buttons.empty() ? nullptr : buttons[0], buttonString, std::move(buttonOnClick));
  // With the default spacing and padding, a text 100 high and a button 90 high need 100 + 90 + 60
  // + 160 = 410. A text of 80 needs 390 and is raised to the minimum of 400.
  SetBackgroundHeight(textHeight_ + button.y + contentSpacing + contentPadding);
}

void PopupMessage::SetupElement(const std::string& mainString, const std::string& button1String,
                                std::function<void()> button1OnClick, const std::string& button2String,
                                std::function<void()> button2OnClick, std::function<void()> myOnCloseCallBack) {
  _onCloseCallBack = std::move(myOnCloseCallBack);
  SetMainText(mainString);
  Button* first = buttons.size() > 0 ? buttons[0] : nullptr;
  Button* second = buttons.size() > 1 ? buttons[1] : nullptr;
  engine::Vector2 size1 = SetupButton(first, button1String, std::move(button1OnClick));
  engine::Vector2 size2 = SetupButton(second, button2String, std::move(button2OnClick));
  // Both buttons take the size of the taller one; on a tie the second takes the first's.
  if (first && second) {
    // Only the heights are compared, because SetupButton gives both buttons the same width.
    if (size1.y >= size2.y) {
      size2 = size1;
      second->Transform().SetSize(size2);
    } else {
      size1 = size2;
      first->Transform().SetSize(size1);
    }
  }
  SetBackgroundHeight(textHeight_ + size1.y + contentSpacing + contentPadding);
}

void PopupMessage::Dispose() {
  // An already hidden popup is not despawned again, but a close action still stored runs all the
  // same.
  if (Owner()->ActiveSelf()) {
    if (pool_) {
      pool_->Despawn(Owner());
    } else {
      Owner()->SetActive(false);
    }
  }
  // Taken out first: the action may open another popup from this very pool.
  std::function<void()> action = std::exchange(_onCloseCallBack, nullptr);
  if (action) action();
}

void PopupMessage::ChangeFont(Manager::FontManager& fontManager) { fontManager.ChangeTextFont(Owner()); }

void PopupMessage::DeclareFields(engine::FieldTable<PopupMessage>& t) {
  t.Field("defaultMessageHeight", &PopupMessage::defaultMessageHeight)
      .Field("contentPadding", &PopupMessage::contentPadding)
      .Field("contentSpacing", &PopupMessage::contentSpacing)
      .Field("mainTextMaxWidth", &PopupMessage::mainTextMaxWidth)
      .Field("buttonTextMaxWidth", &PopupMessage::buttonTextMaxWidth)
      .Field("buttonPadding", &PopupMessage::buttonPadding)
      .Field("backgroundImageRect", &PopupMessage::backgroundImageRect)
      .Field("mainText", &PopupMessage::mainText)
      .Field("buttons", &PopupMessage::buttons);
}

}  // namespace vask::UIExtension
