#pragma once
// The animation of a history entry on its description screen, with the clip loaded on demand.
#include <string>

#include "chat/popovers/IAnimationComponent.h"
#include "engine/scene/Component.h"

namespace engine {
class Animator;
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui {

class HistoryAnimationUIComponent : public engine::Component, public IAnimationComponent {
 public:
  static constexpr const char* TriggerParameter = "PlayAnimation";

  engine::Animator* animator = nullptr;
  engine::Image* contentImage = nullptr;
  // The last sound effect a clip started here, stopped by Stop().
  std::string currentPlayEffect;

  void Initialize();
  // An empty name logs "Animation Name is Null !!" and nothing plays.
  void Play(const std::string& aniName);
  void Stop();

  void PlayAnimation(std::string animationKey) override;
  void PlayEffectSound(const std::string& fileName) override;
  void OnAnimationEnd() override;

  static void DeclareFields(engine::FieldTable<HistoryAnimationUIComponent>& table);

 private:
  void Hide();
};

}  // namespace vask::ui
