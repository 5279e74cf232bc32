/*
 * Maps two field names to the colour and raycast flag graphics share.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/ComponentRegistry.h"

namespace engine {

void Graphic::DeclareFields(FieldTable<Graphic>& t) {
  t.Field("color", &Graphic::color_).Field("raycastTarget", &Graphic::raycastTarget_);
}

}  // namespace engine
