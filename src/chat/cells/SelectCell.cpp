/*
 * Stacks one button per option and turns a click into a payment followed by the chat's next step.
 * SetData lays out the buttons, keeps a copy of the row and fills the cost badges; OnClick later
 * reads the cost text from that copy. Buttons are locked from the click until the payment hands
 * them back or play continues. The pulse runs apart from this, restarted at each visibility
 * change.
 */
#include "chat/cells/SelectCell.h"

#include <algorithm>

#include "chat/ChatScript.h"
#include "chat/ChatUIComponent.h"
#include "chat/cells/SelectCellCost.h"
#include "config/Define.h"
#include "economy/ReplyCost.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension::ChatUIComponentExtension {

using chat::ChatScript;

namespace {

// Prefers the label assigned to the button and otherwise searches its children, so a template may
// leave the field unset. The result can still be null.
engine::Text* LabelOf(Button* button) {
  return button->text ? button->text : button->GetComponentInChildren<engine::Text>(true);
}

}  // namespace

void SelectCell::Awake() {
  // Click handlers add up, so wiring the buttons a second time would make one click pay twice.
  if (wired_) return;
  wired_ = true;
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    const int index = static_cast<int>(i);
    buttons[i]->AddOnClick([this, index] { OnClick(index); });
  }
}

void SelectCell::OnDestroy() { *alive_ = false; }

void SelectCell::SetData(int index, float& height) {
  ChatCellView::SetData(index, height);
  // A reused cell must not carry over the pick made for its previous row.
  selectId = -1;
  const ChatData* row = RowOf(index);
  if (!row) return;

  const std::vector<std::string> options =
      ChatScript::SplitOptions(Manager::StringTable().ChatLang(index).content, m_nbsp);
  // Half the padding goes above the first button and half after each one. With the default 32 and
  // two buttons 120 high, they start at 16 and 152 and the cell is 288 high.
  float y = contentPaddingHeight / 2;
  for (size_t i = 0; i < options.size(); ++i) {
    const float h = LayoutButton(static_cast<int>(i), options[i], y);
    y += h + contentPaddingHeight / 2;
  }
  height = y;

  m_ChatData = *row;
  m_costList = economy::ReplyCost::CostList(row->value1);
  // Runs over the buttons rather than the options, so badges on buttons beyond the last option are
  // refreshed as well.
  for (size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    const int badgeCost = economy::ReplyCost::BadgeCost(m_costList, static_cast<int>(i));
    for (SelectCellCost* badge : buttons[i]->GetComponentsInChildren<SelectCellCost>(true))
      badge->SetData(static_cast<int>(i), badgeCost);
  }
}

float SelectCell::LayoutButton(int index, const std::string& option, float y) {
  // An option without a button is logged and adds no height of its own, though SetData still adds
  // the half padding after it.
  if (buttons.empty() || index >= static_cast<int>(buttons.size()) || !buttons[index]) {
    engine::LogWarning("check Wrong Position '/' !!!");
    return 0.0f;
  }
  Button* button = buttons[index];
  engine::Vector2 textSize{0, 0};
  if (engine::Text* label = LabelOf(button)) {
    // The label gets its full width back before measuring, since the previous fill shrank it to
    // its text.
    label->Transform().SetSize(engine::Vector2{maxTextWidth, label->Transform().Size().y});
    label->SetText(option);
    textSize = {std::min(label->PreferredWidth(), maxTextWidth), label->PreferredHeight(maxTextWidth)};
    label->Transform().SetSize(textSize);
  }
  // buttonWidth is a minimum: a longer reply still widens its button. With the default padding, a
  // text of 400 × 56 makes a button of 700 × 120, or 800 × 120 when buttonWidth is 800.
  const engine::Vector2 size{buttonWidth > 0 ? std::max(buttonWidth, textSize.x + textPadding.x) : textSize.x + textPadding.x,
                             textSize.y + textPadding.y};
  engine::RectTransform& t = button->Transform();
  t.SetSize(size);
  // The list runs downwards from the cell's top, so the centre is y + half the height below it.
  t.SetAnchoredPosition(engine::Vector2{defaultAnchorPositionX, y + size.y / 2});
  // OnClick leaves the buttons locked once a reply goes through, so a cell filled again has to
  // unlock them.
  button->SetInteractable(true);
  return size.y;
}

void SelectCell::SetButtonsInteractable(bool on) {
  for (Button* button : buttons)
    if (button) button->SetInteractable(on);
}

void SelectCell::OnClick(int selectIndex) {
  media::SoundManager::EFM_Play(std::string(global::Define::SELECT_CLICK_EFM));
  // Locked before the payment starts, so a second click cannot pay for another reply while the
  // first is pending.
  SetButtonsInteractable(false);
  // Without a filled row the cost text is empty, which the payment call receives like any other
  // value.
  const std::string value1 = m_ChatData ? m_ChatData->value1.str() : std::string();
  // The popup's buttons may answer after the cell is gone.
  // The continuation belongs to the chat player: it removes this cell from the list. A paid reply is
  // recorded with the position it leads to, so the chat moves on first.
  economy::ReplyCost::TryPay(
      value1, selectIndex, util::DataManager::Id(),
      [this, alive = alive_] {
        // Undoes the lock set at the click so that a reply can be picked again. The flag is
        // captured by value and stays readable after the cell is destroyed.
        if (*alive) SetButtonsInteractable(true);
      },
      [this, selectIndex] {
        // The pick is recorded here and not at the click, so selectId stays -1 while the payment
        // is undecided.
        selectId = selectIndex;
        if (Component) Component->StartRoutine(Component->ContinueToNextId(selectIndex));
      });
}

void SelectCell::StopPulse() {
  for (engine::Tween& tween : pulses_) tween.Kill();
  pulses_.clear();
}

namespace {
// A slow colour pulse looks as smooth at this rate, and a window waiting at a choice stays cheap.
constexpr float kPulseFramesPerSecond = 15;
}  // namespace

void SelectCell::OnVisibilityChanged() {
  // Old pulses end first; otherwise each change of visibility would add another set of tweens
  // driving the same graphics. An inactive cell is left with none.
  StopPulse();
  if (!Active()) return;
  for (Button* button : buttons) {
    if (!button || !button->TargetGraphic()) continue;
    engine::Graphic* graphic = button->TargetGraphic();
    // Taken from the button's setting and not from the graphic, whose present colour may be a
    // shade from the middle of a stopped pulse.
    const engine::Color normal = button->colorOnNormal;
    graphic->SetColor(engine::Color{0.5f, 0.5f, 0.5f, 1.0f});
    // The loop has no end of its own and swings back and forth between grey and the normal colour,
    // so the tween is kept in pulses_ for StopPulse to kill.
    pulses_.push_back(engine::Tweens::To(graphic, engine::Color{0.5f, 0.5f, 0.5f, 1.0f}, normal, 1.0f,
                                         [graphic](engine::Color c) { graphic->SetColor(c); })
                          .SetLoops(-1, engine::LoopType::Yoyo)
                          .SetFrameRate(kPulseFramesPerSecond));
  }
}

void SelectCell::DeclareFields(engine::FieldTable<SelectCell>& t) {
  t.Inherit<ChatCellView>()
      .Field("defaultAnchorPositionX", &SelectCell::defaultAnchorPositionX)
      .Field("maxTextWidth", &SelectCell::maxTextWidth)
      .Field("buttonWidth", &SelectCell::buttonWidth)
      .Field("contentPaddingHeight", &SelectCell::contentPaddingHeight)
      .Field("buttons", &SelectCell::buttons)
      .Field("textPadding", &SelectCell::textPadding)
      .Field("m_nbsp", &SelectCell::m_nbsp);
}

}  // namespace vask::UIExtension::ChatUIComponentExtension
