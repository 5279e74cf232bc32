#pragma once
// A message shown large, with the speaker's portrait, over the bottom of the chat.
#include "chat/popovers/PopoverUIComponent.h"
#include "engine/scene/Math.h"

namespace engine {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class FocusedChatPopoverUIComponent : public PopoverUIComponent {
 public:
  engine::Image* profileImage = nullptr;
  engine::Image* chatBackground = nullptr;
  engine::Text* text = nullptr;
  // Layout values: the portrait's fixed height and the padding around the popover's content. While the
  // popover shows, the chat list keeps this much room free at its bottom.
  float imageFixedHeight = 0;
  float contentPadding = 0;
  // A text wraps at this width; a shorter one keeps its own width.
  float textMaxWidth = 720;
  engine::Vector2 textPadding{72, 56};

  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;

  static void DeclareFields(engine::FieldTable<FocusedChatPopoverUIComponent>& table);
};

}  // namespace vask::ui
