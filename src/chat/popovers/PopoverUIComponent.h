#pragma once
// The base of the overlays the chat player opens above the chat: a monologue, a focused message, a
// full-screen image, an animation. One is shown at a time.
#include "engine/scene/Component.h"
#include "engine/scene/GameObject.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::ui {

class ChatUIComponent;

class PopoverUIComponent : public engine::Component {
 public:
  // When the popover closes, the chat list is laid out snapped to its end.
  bool SnapToBottomOnInactive = false;

  // Keeps the chat player and puts the popover in front of its siblings.
  virtual void Initialize(ChatUIComponent* sender) {
    _chatUIComponent = sender;
    Owner()->SetAsLastSibling();
  }
  virtual void Activate(int /*index*/) {}
  virtual void Activate(int /*index*/, bool /*snapToBottomOnInactive*/) {}
  virtual void Inactivate() = 0;

  bool IsShown() const { return Owner() != nullptr && Owner()->ActiveSelf(); }

  static void DeclareFields(engine::FieldTable<PopoverUIComponent>& table);

 protected:
  ChatUIComponent* _chatUIComponent = nullptr;
};

}  // namespace vask::ui
