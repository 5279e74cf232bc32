/*
 * Fills a message bubble from the inside out: the text is set and measured, the label shrinks to
 * it, and the background, bubble and cell height are derived from that measurement. Font size and
 * text must be set before measuring, or the bubble would fit the previous content.
 */
#include "chat/cells/NormalDialogCell.h"

#include <algorithm>

#include "chat/ChatScript.h"
#include "data/rows/ChatData.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"
#include "state/ReadingComfort.h"

namespace vask::UIExtension::ChatUIComponentExtension {

using chat::ChatScript;

void NormalDialogCell::SetData(int index, float& height) {
  ChatCellView::SetData(index, height);
  const ChatData* row = RowOf(index);
  if (!row || !text || !imageTransform) return;

  std::string shown = ChatScript::MessageTextOf(*row);
  engine::RectTransform& label = text->Transform();
  // An earlier fill may have shrunk the label to a short text, so it gets the full width back
  // first.
  label.SetSize(engine::Vector2{maxWidth, label.Size().y});
  if (m_nbsp) shown = ChatScript::NoBreakSpaces(shown);
  // Zero means not read yet. The template's size is kept from the first fill, because scaling the
  // label's current size would compound the factor each time the cell is filled.
  if (designFontSize_ == 0) designFontSize_ = text->FontSize();
  text->SetFontSize(util::ReadingComfort::ScaledFontSize(designFontSize_));
  text->SetText(std::move(shown));

  // A long line is capped at maxWidth and wraps; the height is measured at that same width, so the
  // two agree.
  const float textWidth = std::min(text->PreferredWidth(), maxWidth);
  const float textHeight = text->PreferredHeight(maxWidth);
  label.SetSize(engine::Vector2{textWidth, textHeight});
  if (fitBackground)
    fitBackground->Transform().SetSize(engine::Vector2{textWidth + fitPadding.x, textHeight + fitPadding.y});

  engine::RectTransform& bubble = imageTransform->Transform();
  const float bubbleHeight = textHeight + textPadding.y;
  if (row->position == 1 || row->position == 2) {
    // A size delta is relative to the anchors, so a width of 0 leaves the bubble exactly as wide
    // as they span.
    bubble.SetSizeDelta(engine::Vector2{adjustImageRectWidth ? textWidth + textPadding.x : 0.0f, bubbleHeight});
  } else {
    bubble.SetSize(engine::Vector2{bubble.Size().x, bubbleHeight});
  }
  // With the default paddings, a text of 500 × 80 gives a bubble of 572 × 136 and a cell height of
  // 160.
  height = bubbleHeight + contentPaddingHeight;
}

void NormalDialogCell::DeclareFields(engine::FieldTable<NormalDialogCell>& t) {
  t.Inherit<ChatCellView>()
      .Field("maxWidth", &NormalDialogCell::maxWidth)
      .Field("textPadding", &NormalDialogCell::textPadding)
      .Field("contentPaddingHeight", &NormalDialogCell::contentPaddingHeight)
      .Field("adjustImageRectWidth", &NormalDialogCell::adjustImageRectWidth)
      .Field("imageTransform", &NormalDialogCell::imageTransform)
      .Field("text", &NormalDialogCell::text)
      .Field("m_nbsp", &NormalDialogCell::m_nbsp)
      .Field("fitBackground", &NormalDialogCell::fitBackground)
      .Field("fitPadding", &NormalDialogCell::fitPadding);
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
