#pragma once
// A character's inner voice, as a floating card with the portrait above it, pulsing while it shows.
#include "chat/popovers/PopoverUIComponent.h"
#include "engine/scene/Math.h"
#include "engine/scene/Tween.h"

namespace engine {
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class MonologPopoverUIComponent : public PopoverUIComponent {
 public:
  // The text's anchored position with a portrait (140 below its anchor, clear of the portrait: the canvas's
  // y grows downward) and without one.
  static constexpr engine::Vector2 TextPositionWithThumbnail{0, 140};
  static constexpr engine::Vector2 TextPositionWithoutThumbnail{0, 0};

  bool animateOnActive = true;
  bool resizeElementsOnActive = true;
  float animationScaleFactor = 1.04f;
  engine::Vector2 defaultTextRectSize{760, 120};
  float contentSpace = 40;
  engine::Vector2 contentPadding{120, 120};
  engine::GameObject* backgroundImageRectTransform = nullptr;
  engine::Image* thumbnailImage = nullptr;
  engine::Text* text = nullptr;

  void Initialize(ChatUIComponent* sender) override;
  void Activate(int index) override;
  // The list is not laid out again.
  void Inactivate() override;

  // The running pulse (dead when none runs).
  const engine::Sequence& AnimationSequence() const { return _animationSequence; }

  static void DeclareFields(engine::FieldTable<MonologPopoverUIComponent>& table);

 private:
  void StartPulse();

  engine::Sequence _animationSequence;
};

}  // namespace vask::ui
