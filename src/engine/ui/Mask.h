#pragma once
// Clips the object's children to its rect (scroll areas). Masks nest: a child inside two masks shows only
// where both rects meet. The object's own graphics draw unclipped by it, and only when showMaskGraphic is on.
#include "engine/scene/Component.h"

namespace engine {

template <class T>
class FieldTable;

class Mask : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::Mask;
  Mask() { MarkKind(kKind); }

  bool ShowMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool on) { showMaskGraphic_ = on; }

  static void DeclareFields(FieldTable<Mask>& table);

 private:
  bool showMaskGraphic_ = true;
};

}  // namespace engine
