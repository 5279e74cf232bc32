#pragma once
// A character's inner voice, as a floating card with the portrait above it.
#include "chat/popovers/PopoverUIComponent.h"

namespace vask::ui {

class MonologPopoverUIComponent : public PopoverUIComponent {
 public:
  void Initialize(ChatUIComponent* sender) override {
    PopoverUIComponent::Initialize(sender);
    Owner()->SetActive(false);
  }
  void Activate(int /*index*/) override { Owner()->SetActive(true); }
  // The list is not laid out again.
  void Inactivate() override {
    if (IsShown()) Owner()->SetActive(false);
  }
};

}  // namespace vask::ui
