#pragma once
// The choice cell: one stacked reply button per option of the row's text, each with its ticket cost badge.
// A pick plays the select sound, pays the reply's cost (or offers the store when the balance is short) and
// hands the choice to the chat player. While visible, the buttons pulse from grey to their colour.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/cells/ChatCellView.h"
#include "data/rows/ChatData.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"

namespace vask::UIExtension {
class Button;
}

namespace vask::UIExtension::ChatUIComponentExtension {

class SelectCellCost;

class SelectCell : public ChatCellView {
 public:
  float defaultAnchorPositionX = 0;
  float maxTextWidth = 640;
  float contentPaddingHeight = 32;
  // The option buttons, in option order.
  std::vector<Button*> buttons;
  engine::Vector2 textPadding{300, 64};
  // Every button this wide, so that the stacked replies line up (0: each as wide as its text and padding).
  float buttonWidth = 0;
  bool m_nbsp = false;
  // The option picked, -1 when none.
  int selectId = -1;
  // The row shown.
  std::optional<ChatData> m_ChatData;
  // The cost kind of each option, from value1; none when value1 is empty.
  std::optional<std::vector<int>> m_costList;

  void SetData(int index, float& height) override;
  void OnVisibilityChanged() override;
  // The option buttons call it with their index.
  void OnClick(int selectIndex);

  // Every option button's interactable flag.
  void SetButtonsInteractable(bool on);

  static void DeclareFields(engine::FieldTable<SelectCell>& table);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Places button `index` with `option` at `y` from the cell's top; its height (0 for a missing button).
  float LayoutButton(int index, const std::string& option, float y);
  void StopPulse();

  std::vector<engine::Tween> pulses_;
  // Cleared when the cell is destroyed: the store popup may outlive it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool wired_ = false;
};

}  // namespace vask::UIExtension::ChatUIComponentExtension
