#pragma once
// The ticket cost badge inside a reply button: the ticket icon and "-N", shown only where the reply costs
// something and the chapter charges for it.
#include "engine/scene/Component.h"

namespace engine {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension::ChatUIComponentExtension {

class SelectCellCost : public engine::Component {
 public:
  engine::Image* m_ticketImg = nullptr;
  engine::Text* m_text = nullptr;
  // The index of the button the badge belongs to.
  int m_Value = 0;

  // Acts only when `param` is this badge's button index.
  void SetData(int param, int cost);

  static void DeclareFields(engine::FieldTable<SelectCellCost>& table);

 protected:
  // Finds the image and text among its children when the layout did not assign them.
  void Awake() override;
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
