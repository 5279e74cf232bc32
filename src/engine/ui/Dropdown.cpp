/*
 * Keeps a chosen index into a list of strings, mirrors its text in a caption and, while the list
 * is open, builds one clickable row per option under the template object. A click on the dropdown
 * toggles Show and Hide; a click on a row reaches Choose, which closes the list and then changes
 * the value. Changes of the index by value go through Set, which clamps, refreshes the caption and
 * tells the listeners if asked.
 */
#include "engine/ui/Dropdown.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

void Dropdown::SetOptions(std::vector<std::string> options) {
  options_ = std::move(options);
  // The old index is clamped to the new list silently: index 5 with three new options becomes 2.
  // Set returns early when the index stays the same, so the refresh below is still needed to show
  // the new text.
  Set(value_, false);
  RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
  options_.insert(options_.end(), options.begin(), options.end());
  RefreshShownValue();
}

void Dropdown::ClearOptions() {
  options_.clear();
  value_ = 0;
  RefreshShownValue();
}

void Dropdown::SetValue(int value) { Set(value, true); }

void Dropdown::SetValueWithoutNotify(int value) { Set(value, false); }

void Dropdown::Set(int value, bool notify) {
  // The empty list is handled apart because clamp needs its upper bound not below its lower one,
  // and size - 1 would be -1.
  value = options_.empty() ? 0 : std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
  if (value == value_) return;
  value_ = value;
  RefreshShownValue();
  if (!notify) return;
  // A copy is walked so that a listener may add or remove listeners during the call; one removed
  // meanwhile is still called this time.
  const auto listeners = listeners_;
  for (const auto& l : listeners)
    if (l.fn) l.fn(value_);
}

void Dropdown::RefreshShownValue() {
  if (!captionText_) return;
  captionText_->SetText(value_ < static_cast<int>(options_.size()) ? options_[value_] : std::string());
}

bool Dropdown::IsInteractable() const {
  return interactable_ && IsActiveAndEnabled() && CanvasGroup::InteractableFor(Owner());
}

void Dropdown::Start() {
  // Covers a value stored in the field without passing through Set.
  Set(value_, false);
  RefreshShownValue();
  if (template_) template_->SetActive(false);
}

void Dropdown::Show() {
  if (expanded_ || !template_ || !IsInteractable()) return;
  expanded_ = true;
  template_->SetActive(true);
  for (size_t i = 0; i < options_.size(); ++i) {
    GameObject* item = GameObject::Create("Item " + std::to_string(i), template_);
    RectTransform& t = item->Transform();
    t.SetAnchors(Vector2{0, 0}, Vector2{1, 0});
    t.SetPivot(Vector2{0.5f, 0});
    // Row i is offset by i row heights: at the default height of 80 the rows sit at 0, 80 and 160.
    t.SetAnchoredPosition(Vector2{0, static_cast<float>(i) * itemHeight_});
    t.SetSizeDelta(Vector2{0, itemHeight_});
    // The background takes the rays for the whole row.
    auto* background = item->AddComponent<Image>();
    background->SetColor(i == static_cast<size_t>(value_) ? Color{0.85f, 0.88f, 0.95f, 1} : Color::White());
    GameObject* label = GameObject::Create("Label", item);
    label->Transform().SetAnchors(Vector2{0, 0}, Vector2{1, 1});
    label->Transform().SetSizeDelta(Vector2{-40, 0});
    auto* text = label->AddComponent<Text>();
    text->SetRaycastTarget(false);
    if (captionText_) {
      text->SetFontName(captionText_->FontName());
      text->SetFontSize(captionText_->FontSize());
      text->SetColor(captionText_->Color());
      text->SetAlignment(captionText_->Alignment());
    }
    text->SetText(options_[i]);
    auto* handler = item->AddComponent<DropdownItem>();
    handler->dropdown_ = this;
    handler->index_ = static_cast<int>(i);
    items_.push_back(item);
  }
}

void Dropdown::Hide() {
  if (!expanded_) return;
  expanded_ = false;
  for (GameObject* item : items_) Destroy(item);
  items_.clear();
  if (template_) template_->SetActive(false);
}

void Dropdown::Choose(int index) {
  // The list closes first, so listeners run with IsExpanded false and Items empty.
  Hide();
  SetValue(index);
}

int Dropdown::AddOnValueChanged(std::function<void(int)> listener) {
  listeners_.push_back({nextListener_, std::move(listener)});
  // Ids count up from 1 and are not handed out again after a removal.
  return nextListener_++;
}

void Dropdown::RemoveOnValueChanged(int id) {
  listeners_.erase(
      std::remove_if(listeners_.begin(), listeners_.end(), [id](const Listener& l) { return l.id == id; }),
      listeners_.end());
}

void Dropdown::OnPointerClick(PointerEventData&) {
  if (!IsInteractable()) return;
  if (expanded_)
    Hide();
  else
    Show();
}

void DropdownItem::OnPointerClick(PointerEventData&) {
  if (dropdown_ && !dropdown_->IsDestroyed()) dropdown_->Choose(index_);
}

void Dropdown::DeclareFields(FieldTable<Dropdown>& t) {
  t.Field("options", &Dropdown::options_)
      .Field("value", &Dropdown::value_)
      .Field("interactable", &Dropdown::interactable_)
      .Field("captionText", &Dropdown::captionText_)
      .Field("template", &Dropdown::template_)
      .Field("itemHeight", &Dropdown::itemHeight_);
}

}  // namespace engine
