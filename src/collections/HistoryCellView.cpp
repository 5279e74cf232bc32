/*
 * Fills one recycled list row with history entries and routes taps on it to the description panel.
 * SetData turns the row's offset into one key per slot, looks up each key and passes the rows it
 * finds to FillSlot, which picks the unlocked or locked look from DataManager's state. Taps come
 * back as slot positions: ShowContent adds the position to the `id` that SetData stored last, so a
 * tap refers to the entry shown now. Since rows are reused, every visible property has to be set
 * again on each fill.
 */
#include "collections/HistoryCellView.h"

#include "collections/CollectionKit.h"
#include "collections/HistoryDescriptionUIComponent.h"
#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "data/rows/History.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension {

using util::DataManager;

void ContentInfo::DeclareFields(engine::FieldTable<ContentInfo>& t) {
  t.Field("button", &ContentInfo::button)
      .Field("image", &ContentInfo::image)
      .Field("empty_Image", &ContentInfo::empty_Image)
      .Field("index_text", &ContentInfo::index_text)
      .Field("lock_Image", &ContentInfo::lock_Image);
}

void HistoryCellView::Awake() {
  // A second call would add a second handler to each button, and one tap would then open the panel
  // twice.
  if (bound_) return;
  bound_ = true;
  for (size_t j = 0; j < contents.size(); ++j)
    if (contents[j] && contents[j]->button)
      contents[j]->button->AddOnClick([this, j] { ShowContent(static_cast<int>(j)); });
}

void HistoryCellView::Initialize() { ui::ApplyCollectionFont(Owner(), appliedFont_); }

// Scales the shorter side to 1.2 times the button's width and lets the longer one overflow,
// keeping the aspect. The negated comparisons also send NaN to the square case.
engine::Vector2 HistoryCellView::CoverSize(float width, float height, float buttonWidth) {
  constexpr float kCover = 1.2f;
  // Without a usable sprite size there is no aspect to keep: the square that covers the button.
  if (!(width > 0.0f) || !(height > 0.0f)) return {buttonWidth * kCover, buttonWidth * kCover};
  // For a button 100 wide, a 100 × 200 sprite becomes 120 × 240 here, and a 200 × 100 sprite
  // becomes 240 × 120 on the next line.
  if (width < height) return {buttonWidth * kCover, height * buttonWidth / width * kCover};
  return {width * buttonWidth / height * kCover, buttonWidth * kCover};
}

// `index` counts entries, not rows. With `beginKey` 1000 and `index` 6, `id` becomes 1006 and two
// slots take the keys 1006 and 1007.
void HistoryCellView::SetData(int index, int beginKey, int lastKey) {
  Initialize();
  beginKey_ = beginKey;
  id = index + beginKey;
  DataBaseManager* database = DataBaseManager::Ins();
  for (size_t j = 0; j < contents.size(); ++j) {
    ContentInfo* slot = contents[j];
    if (!slot) continue;
    const int key = id + static_cast<int>(j);
    // A key inside the table's range without its row is a gap (logged); the places after the last are not.
    const ::History* row = key <= lastKey && database ? database->GetHistory(key) : nullptr;
    // Set in both directions, because a reused row may have hidden this slot for its previous
    // entry.
    slot->Owner()->SetActive(row != nullptr);
    if (row) FillSlot(*slot, *row);
  }
}

void HistoryCellView::FillSlot(ContentInfo& slot, const ::History& row) {
  const int key = row.num;
  // Cleared before the branch, since only an unlocked entry can turn the marker on again.
  if (slot.empty_Image) slot.empty_Image->SetActive(false);
  // Numbers are counted from 1: key 1006 with a begin key of 1000 shows as 7.
  if (slot.index_text) slot.index_text->SetText(ui::CollectionNumber(key - beginKey_ + 1));
  engine::Text* label = slot.button ? slot.button->text : nullptr;
  const float buttonWidth = slot.button ? slot.button->Transform().Size().x : 0.0f;
  if (DataManager::GetHistoryState(key)) {
    if (slot.empty_Image && DataManager::GetHistoryDisableState(key)) slot.empty_Image->SetActive(true);
    if (slot.image) {
      std::shared_ptr<engine::Sprite> sprite = ui::CollectionSprite(row.imageCode);
      slot.image->SetSprite(sprite);
      slot.image->Transform().SetSizeDelta(CoverSize(sprite ? static_cast<float>(sprite->Width()) : 0.0f,
                                                     sprite ? static_cast<float>(sprite->Height()) : 0.0f,
                                                     buttonWidth));
    }
    if (label) label->SetText(ui::RowLabelText(row, label));
    if (slot.button) slot.button->SetInteractable(true);
    if (slot.lock_Image) slot.lock_Image->SetActive(false);
    return;
  }
  if (slot.image) {
    slot.image->SetSprite(ui::CollectionSpriteByName(std::string(global::Define::ARTIFACTS_LOCK_IMG)));
    // The lock picture is square; a size left from an earlier entry of this recycled row would stretch it.
    slot.image->Transform().SetSizeDelta(CoverSize(0.0f, 0.0f, buttonWidth));
  }
  // A locked entry shows text from its row only once its hint state is set; until then the title
  // stays masked.
  if (label)
    label->SetText(DataManager::GetHistoryHintState(key) ? ui::RowLabelText(row, label, true) : std::string("???"));
  if (slot.button) slot.button->SetInteractable(false);
  if (slot.lock_Image) slot.lock_Image->SetActive(true);
}

void HistoryCellView::ShowContent(int index) {
  const int key = id + index;
  // Checked before the sound, so a locked entry neither clicks nor opens anything.
  if (!DataManager::GetHistoryState(key)) return;
  media::SoundManager::Click();
  if (ui::HistoryDescriptionUIComponent* panel = ui::HistoryDescriptionUIComponent::Find()) panel->Show(key);
}

void HistoryCellView::DeclareFields(engine::FieldTable<HistoryCellView>& t) {
  t.Inherit<engine::ListViewCell>().Field("contents", &HistoryCellView::contents);
}

}  // namespace vask::UIExtension
