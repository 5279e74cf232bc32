#pragma once
// A value in a range, set by dragging along the slider or in code; its fill and handle follow the value.
// Listeners hear every change of value except one made with SetValueWithoutNotify.
#include <functional>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"

namespace engine {

class GameObject;
template <class T>
class FieldTable;

class Slider : public Component,
               public IPointerDownHandler,
               public IInitializePotentialDragHandler,
               public IDragHandler {
 public:
  enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  // The range; the value is clamped into it (listeners hear when that changes it).
  void SetRange(float minValue, float maxValue);
  void SetMinValue(float v) { SetRange(v, maxValue_); }
  void SetMaxValue(float v) { SetRange(minValue_, v); }
  bool WholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool on);

  float Value() const { return value_; }
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  // 0 … 1 across the range.
  float NormalizedValue() const;
  void SetNormalizedValue(float value);

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool IsInteractable() const;
  void SetDirection(Direction d);
  // The fill grows from the start to the value; the handle sits at the value (both optional).
  void SetFillRect(GameObject* fill) { fillRect_ = fill; UpdateVisuals(); }
  void SetHandleRect(GameObject* handle) { handleRect_ = handle; UpdateVisuals(); }

  int AddOnValueChanged(std::function<void(float)> listener);
  void RemoveOnValueChanged(int id);

  void OnPointerDown(PointerEventData& event) override;
  void OnInitializePotentialDrag(PointerEventData& event) override;
  void OnDrag(PointerEventData& event) override;

  static void DeclareFields(FieldTable<Slider>& table);

 protected:
  // Values from a scene file may come in any order: the value is brought into the range once all are read.
  void Awake() override { value_ = Clamp(value_); }
  void Start() override { UpdateVisuals(); }

 private:
  void Set(float value, bool notify);
  float Clamp(float value) const;
  void UpdateVisuals();
  void UpdateFromPointer(const PointerEventData& event);

  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  bool wholeNumbers_ = false;
  float value_ = 0.0f;
  bool interactable_ = true;
  Direction direction_ = Direction::LeftToRight;
  GameObject* fillRect_ = nullptr;
  GameObject* handleRect_ = nullptr;

  struct Listener {
    int id;
    std::function<void(float)> fn;
  };
  std::vector<Listener> listeners_;
  int nextListener_ = 1;
};

}  // namespace engine
