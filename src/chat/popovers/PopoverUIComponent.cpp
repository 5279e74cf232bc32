/*
 * Registers the closing flag as a field, which the derived popovers take over through Inherit.
 */
#include "chat/popovers/PopoverUIComponent.h"

#include "engine/ui/ComponentRegistry.h"

namespace vask::ui {

void PopoverUIComponent::DeclareFields(engine::FieldTable<PopoverUIComponent>& t) {
  t.Field("SnapToBottomOnInactive", &PopoverUIComponent::SnapToBottomOnInactive);
}

}  // namespace vask::ui
