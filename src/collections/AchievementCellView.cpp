/*
 * Fills one recycled list cell with an achievement and opens the detail panel when it is tapped.
 * SetData turns the list index into a table key, looks up the row and shows either the unlocked or
 * the locked look. The row is kept in m_ach, which OnClick reads later, so a tap concerns the row
 * of the latest fill.
 */
#include "collections/AchievementCellView.h"

#include "collections/AchievementInfoUI.h"
#include "collections/CollectionKit.h"
#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension {

using util::DataManager;

void AchievementCellView::Awake() {
  // The flag keeps a second call from adding the click handler twice. Without a button the flag
  // stays unset, so a later call can still bind.
  if (bound_ || !button) return;
  bound_ = true;
  button->AddOnClick([this] { OnClick(); });
}

void AchievementCellView::Initialize() { ui::ApplyCollectionFont(Owner(), appliedFont_); }

void AchievementCellView::SetData(int index, int firstKey) {
  Initialize();
  // Index 0 with a first key of 101 gives key 101, while the number shown is 1: the running number
  // counts cells, not keys.
  id = index + firstKey;
  if (index_text) index_text->SetText(ui::CollectionNumber(index + 1));
  DataBaseManager* database = DataBaseManager::Ins();
  m_ach = database ? database->GetAchievement(id) : nullptr;
  // A key without its row (a gap in the table) shows as a locked achievement without hint.
  if (m_ach && DataManager::GetAchievementState(id)) {
    // The cell may have shown another achievement before, so both branches set picture, title,
    // button and lock; a part left out of one would keep its look from the earlier row.
    if (image) {
      image->SetColor(engine::Color::White());
      image->SetSprite(ui::CollectionSprite(m_ach->exclusiveThumbnail));
    }
    engine::LogError(engine::Format("m_ach.exclusiveThumbnail {0}", m_ach->exclusiveThumbnail));
    if (title) title->SetText(ui::RowLabelText(*m_ach, title));
    if (button) button->SetInteractable(true);
    if (lockImg) lockImg->SetActive(false);
    return;
  }
  if (image) {
    image->SetColor(engine::Color::White());
    image->SetSprite(ui::CollectionSpriteByName(std::string(global::Define::ACHIVE_LOCK_IMG)));
  }
  if (title)
    title->SetText(m_ach && DataManager::GetAchievementHintState(id) ? ui::RowLabelText(*m_ach, title, true) : std::string("??"));
  if (button) button->SetInteractable(false);
  if (lockImg) lockImg->SetActive(true);
}

void AchievementCellView::OnClick() {
  // The state is asked again at the tap, so the panel opens only for a row that is unlocked at
  // that moment.
  if (!m_ach || !DataManager::GetAchievementState(id)) return;
  if (ui::AchievementInfoUI* panel = ui::AchievementInfoUI::Find()) panel->Show(*m_ach);
}

void AchievementCellView::DeclareFields(engine::FieldTable<AchievementCellView>& t) {
  t.Inherit<engine::ListViewCell>()
      .Field("image", &AchievementCellView::image)
      .Field("index_text", &AchievementCellView::index_text)
      .Field("title", &AchievementCellView::title)
      .Field("button", &AchievementCellView::button)
      .Field("lockImg", &AchievementCellView::lockImg);
}

}  // namespace vask::UIExtension
