/*
 * Shows one piece of character information in one of three states: unlocked, locked or blank. Fill
 * chooses between the first two and FillBlank sets the third. Each state switches the background,
 * text, icon and lock, so an item can be refilled from any earlier state.
 */
#include "collections/CharacterInfoAddItem.h"

#include "collections/CollectionKit.h"
#include "data/rows/Information.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "text/StringTable.h"

namespace vask::UIExtension {

namespace {
// A part that is not assigned is skipped, so callers need no check of their own.
void SetShown(engine::Component* part, bool shown) {
  if (part) part->Owner()->SetActive(shown);
}
}  // namespace

void CharacterInfoAddItem::Fill(const ::Information& row, bool unlocked) {
  SetShown(m_backImg, true);
  if (!unlocked) {
    SetShown(m_text, false);
    SetShown(m_icon, false);
    if (m_lock) m_lock->SetActive(true);
    return;
  }
  if (m_text) {
    m_text->SetText(Manager::StringTable().Lang(row.content).content);
    SetShown(m_text, true);
  }
  if (m_lock) m_lock->SetActive(false);
  // Only rows of type 0 carry an icon; for other types the sprite is left as it was and the icon
  // is hidden below.
  if (m_icon && row.type == 0) m_icon->SetSprite(ui::CollectionSprite(row.iconCode));
  SetShown(m_icon, row.type == 0);
}

// Only the parts are hidden; the item's own object stays active.
void CharacterInfoAddItem::FillBlank() {
  SetShown(m_text, false);
  SetShown(m_icon, false);
  if (m_lock) m_lock->SetActive(false);
  SetShown(m_backImg, false);
}

void CharacterInfoAddItem::DeclareFields(engine::FieldTable<CharacterInfoAddItem>& t) {
  t.Field("m_backImg", &CharacterInfoAddItem::m_backImg)
      .Field("m_text", &CharacterInfoAddItem::m_text)
      .Field("m_icon", &CharacterInfoAddItem::m_icon)
      .Field("m_lock", &CharacterInfoAddItem::m_lock);
}

}  // namespace vask::UIExtension
