#pragma once
// A choice among options: the caption shows the chosen option; a click opens the list of options (built
// under the template object) and a click on one chooses it and closes the list. Listeners hear every change
// of value except one made with SetValueWithoutNotify.
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
class Text;
template <class T>
class FieldTable;

class Dropdown : public Component, public IPointerClickHandler {
 public:
  const std::vector<std::string>& Options() const { return options_; }
  void SetOptions(std::vector<std::string> options);
  void AddOptions(const std::vector<std::string>& options);
  void ClearOptions();

  // The index of the chosen option (0 when there are none).
  int Value() const { return value_; }
  // Clamped to the options; listeners hear of a change.
  void SetValue(int value);
  void SetValueWithoutNotify(int value);
  // Shows the chosen option's text in the caption.
  void RefreshShownValue();

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const;

  Text* CaptionText() const { return captionText_; }
  void SetCaptionText(Text* text) { captionText_ = text; RefreshShownValue(); }
  // The (inactive) object that holds the list while it is open.
  void SetTemplate(GameObject* object) { template_ = object; }
  void SetItemHeight(float height) { itemHeight_ = height; }

  void Show();
  void Hide();
  bool IsExpanded() const { return expanded_; }
  // The option objects of the open list, in order.
  const std::vector<GameObject*>& Items() const { return items_; }

  int AddOnValueChanged(std::function<void(int)> listener);
  void RemoveOnValueChanged(int id);

  void OnPointerClick(PointerEventData& event) override;

  static void DeclareFields(FieldTable<Dropdown>& table);

 protected:
  void Start() override;
  void OnDisable() override { Hide(); }

 private:
  friend class DropdownItem;
  void Set(int value, bool notify);
  void Choose(int index);

  std::vector<std::string> options_;
  int value_ = 0;
  bool interactable_ = true;
  Text* captionText_ = nullptr;
  GameObject* template_ = nullptr;
  float itemHeight_ = 80.0f;
  bool expanded_ = false;
  std::vector<GameObject*> items_;

  struct Listener {
    int id;
    std::function<void(int)> fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

// One option of an open dropdown list; a click chooses it.
class DropdownItem : public Component, public IPointerClickHandler {
 public:
  void OnPointerClick(PointerEventData& event) override;

 private:
  friend class Dropdown;
  Dropdown* dropdown_ = nullptr;
  int index_ = 0;
};

}  // namespace engine
