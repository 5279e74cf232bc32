#pragma once
// A message bubble (NormalDialog and focused messages) or a system line: the text measured with the
// engine's text layout, the bubble sized around it.
#include "chat/cells/ChatCellView.h"
#include "engine/scene/Math.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace vask::UIExtension::ChatUIComponentExtension {

class NormalDialogCell : public ChatCellView {
 public:
  float maxWidth = 720;
  engine::Vector2 textPadding{72, 56};
  float contentPaddingHeight = 24;
  // Left and right bubbles take the text's width plus padding; otherwise the template's anchors decide.
  bool adjustImageRectWidth = true;
  // The bubble.
  engine::GameObject* imageTransform = nullptr;
  engine::Text* text = nullptr;
  // Spaces become no-break spaces, so lines break only at the box edge.
  bool m_nbsp = false;
  // Layout values of a background that hugs the text (a system line's pill, a centred bubble; none when
  // unset): it is the text's size grown by fitPadding.
  engine::GameObject* fitBackground = nullptr;
  engine::Vector2 fitPadding{0, 0};

  void SetData(int index, float& height) override;

  static void DeclareFields(engine::FieldTable<NormalDialogCell>& table);

 private:
  int designFontSize_ = 0;  // the template's size, which the reading-comfort text size scales
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
