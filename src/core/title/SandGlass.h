#pragma once
// The spinning sand glass of the title while the game loads; at the end it stops and its icon pulses.
#include "engine/scene/Component.h"
#include "engine/scene/Tween.h"

namespace engine {
class Image;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::ui::Title {

class SandGlass : public engine::Component {
 public:
  engine::Image* icon = nullptr;

  // One turn per second, eased in and out, forever.
  void Begin();
  // Stops the turn at its end, hides this object and pulses the icon towards half-transparent white (when
  // the icon is still shown: one under this object is hidden with it).
  void End();
  bool IsSpinning() const { return spin_.IsActive(); }
  bool IsPulsing() const { return pulse_.IsActive(); }

  static void DeclareFields(engine::FieldTable<SandGlass>& table);

 protected:
  void OnDestroy() override;

 private:
  engine::Tween spin_;
  engine::Tween pulse_;
};

}  // namespace vask::ui::Title
