#pragma once
// A story picture shown over the whole chat.
#include <string_view>

#include "chat/popovers/PopoverUIComponent.h"

namespace engine {
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class ImagePopoverUIComponent : public PopoverUIComponent {
 public:
  static constexpr std::string_view ImagePath = "Images/";

  engine::Image* contentImage = nullptr;

  // Stays in its place among its siblings.
  void Initialize(ChatUIComponent* sender) override;
  // Shows the picture named by the row's text; without one it logs "image is null : " and is hidden.
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;

  static void DeclareFields(engine::FieldTable<ImagePopoverUIComponent>& table);
};

}  // namespace vask::ui
