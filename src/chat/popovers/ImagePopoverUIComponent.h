#pragma once
// A story picture shown full screen on black. The game screen places it above the title and navigation bars,
// so a tap on it is the chat's tap (it skips the wait) and never reaches a bar's hidden button.
#include <string_view>

#include "chat/popovers/PopoverUIComponent.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class ImagePopoverUIComponent : public PopoverUIComponent, public engine::IPointerClickHandler {
 public:
  static constexpr std::string_view ImagePath = "Images/";

  engine::Image* contentImage = nullptr;

  // Stays in its place among its siblings.
  void Initialize(ChatUIComponent* sender) override;
  // Shows the picture named by the row's text; without one it logs "image is null : " and is hidden.
  void Activate(int index, bool snapToBottomOnInactive) override;
  void Inactivate() override;
  void OnPointerClick(engine::PointerEventData& event) override;

  static void DeclareFields(engine::FieldTable<ImagePopoverUIComponent>& table);
};

}  // namespace vask::ui
