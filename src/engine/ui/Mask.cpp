/*
 * Publishes the mask's one setting by name in its field table.
 */
#include "engine/ui/Mask.h"

#include "engine/ui/ComponentRegistry.h"

namespace engine {

void Mask::DeclareFields(FieldTable<Mask>& t) { t.Field("showMaskGraphic", &Mask::showMaskGraphic_); }

}  // namespace engine
