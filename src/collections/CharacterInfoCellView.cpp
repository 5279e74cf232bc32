/*
 * Fills the cells of the character list from one list entry and reacts to their clicks. SetData on
 * a derived cell first runs the base version, which applies the font and stores the entry, and
 * then looks up the character row to fill the texts, picture and button. The profile click reads
 * the stored entry at click time, so a cell filled again for another character opens the one it
 * shows now. The main character's cell adds a popup that can switch tabs; the side character's
 * cell picks its open or its hidden look by what DataManager reports.
 */
#include "collections/CharacterInfoCellView.h"

#include <memory>

#include "collections/CharacterInfoUIComponent.h"
#include "collections/CollectionKit.h"
#include "config/Define.h"
#include "data/DataBaseManager.h"
#include "data/rows/Character.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "shell/kit/InterfaceLabel.h"
#include "shell/kit/PopupMessage.h"
#include "shell/kit/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::UIExtension {

using util::DataManager;
using Info = ui::CharacterListUIComponent::CharacterInfo;

namespace {
// Null when there is no database, so the callers only have to test the row.
const ::Character* CharacterRow(int id) {
  DataBaseManager* database = DataBaseManager::Ins();
  return database ? database->GetCharacter(id) : nullptr;
}

// The name in the column the cell's template names on its text.
std::string NameOf(const ::Character* row, const engine::Text* nameText) {
  return row ? ui::RowLabelText(*row, nameText) : std::string();
}

}  // namespace

void CharacterInfoCellView::Awake() {
  // The flag is set only once a button is there, so an Awake without one leaves the binding to a
  // later call. Once bound, another Awake must not add a second handler, or one click would run
  // ShowCharacterInfo twice.
  if (bound_ || !button) return;
  bound_ = true;
  button->AddOnClick([this] { ShowCharacterInfo(); });
}

void CharacterInfoCellView::Initialize() { ui::ApplyCollectionFont(Owner(), appliedFont_); }

void CharacterInfoCellView::SetData(const Info& info) {
  // Runs on each fill so that a recycled cell follows a change of language; with an unchanged font
  // it ends after comparing names.
  Initialize();
  characterInfo = info;
}

void CharacterInfoCellView::ShowCharacterInfo() {
  media::SoundManager::Click();
  // The panel is looked up on each click, not kept; without one in the scene the click only makes
  // its sound.
  if (ui::CharacterInfoUIComponent* panel = ui::CharacterInfoUIComponent::Find()) panel->Show(characterInfo);
}

void CharacterInfoCellView::DeclareFields(engine::FieldTable<CharacterInfoCellView>& t) {
  t.Inherit<engine::ListViewCell>()
      .Field("thumbnail", &CharacterInfoCellView::thumbnail)
      .Field("nameText", &CharacterInfoCellView::nameText)
      .Field("button", &CharacterInfoCellView::button);
}

namespace CharacterListUIComponentExtension {

void MainCharacterInfoCellView::Awake() {
  CharacterInfoCellView::Awake();
  // The title button has a flag of its own, so either button can be bound while the other is
  // missing.
  if (titleBound_ || !titleButton) return;
  titleBound_ = true;
  titleButton->AddOnClick([this] { SwitchToAchievementTab(); });
}

void MainCharacterInfoCellView::SetData(const Info& info) {
  CharacterInfoCellView::SetData(info);
  const ::Character* row = CharacterRow(info.id);
  const Manager::StringTable texts;
  if (titleText) titleText->SetText("");
  if (nameText) nameText->SetText(NameOf(row, nameText));
  if (setTitleText) setTitleText->SetText(texts.Lang(global::Define::SET_TITLE).content);
  // Set even without a row, so that a recycled cell does not keep the picture of the character it
  // showed before.
  if (thumbnail) thumbnail->SetSprite(row ? ui::CollectionSprite(row->profileImageCode) : nullptr);
  if (button) button->SetInteractable(true);
}

void MainCharacterInfoCellView::SwitchToAchievementTab() {
  PopupMessageUtility* popups = PopupMessageUtility::Get();
  PopupMessage* popup = popups ? popups->CreateMessage(PopupMessageUtility::MessageType::TwoButton) : nullptr;
  if (!popup) return;
  const Manager::StringTable texts;
  // A popup goes back to its pool when disposed and may be handed out again: its buttons act only while
  // it is still this question.
  auto open = std::make_shared<bool>(true);
  // The three callbacks each hold a copy of the shared pointer, so the flag outlives this call,
  // and what the last callback writes is seen by both buttons.
  popup->SetupElement(
      texts.Lang(global::TextId(global::Shown::SetTitleQuestion)).content, texts.Lang(global::TextId(global::Shown::Yes)).content,
      [popup, open] {
        if (!*open) return;
        // The result is not needed: when no switcher is installed, the popup still closes.
        ui::SwitchCollectionTab(0);
        popup->Dispose();
      },
      texts.Lang(global::TextId(global::Shown::No)).content,
      [popup, open] {
        if (*open) popup->Dispose();
      },
      [open] { *open = false; });
}

void MainCharacterInfoCellView::DeclareFields(engine::FieldTable<MainCharacterInfoCellView>& t) {
  t.Inherit<CharacterInfoCellView>()
      .Field("titleText", &MainCharacterInfoCellView::titleText)
      .Field("setTitleText", &MainCharacterInfoCellView::setTitleText)
      .Field("titleButton", &MainCharacterInfoCellView::titleButton);
}

void SubCharacterInfoCellView::SetData(const Info& info) {
  CharacterInfoCellView::SetData(info);
  // Hidden first for both outcomes below, since a recycled cell may still show the marker; only
  // the unlocked path can turn it on again.
  if (m_lock) m_lock->SetActive(false);
  const ::Character* row = CharacterRow(info.id);
  if (row && DataManager::GetCharacterState(info.id)) {
    if (button) button->SetInteractable(true);
    if (nameText) nameText->SetText(NameOf(row, nameText));
    if (thumbnail) thumbnail->SetSprite(ui::CollectionSprite(row->profileImageCode));
    if (m_lock && DataManager::GetCharacterLock(info.id)) m_lock->SetActive(true);
    // The slider is switched on or off in either case, because the cell may last have shown a
    // character of the other kind.
    if (info.showStat)
      ui::ShowCharacterStat(statSlider, statText, maxText, info.id);
    else if (statSlider)
      statSlider->Owner()->SetActive(false);
    return;
  }
  // The hidden look, also used when the row is missing. Name, slider, picture and button are all
  // set again, as the cell may still carry those of an unlocked character.
  if (nameText) nameText->SetText("???");
  if (statSlider) statSlider->Owner()->SetActive(false);
  if (thumbnail)
    thumbnail->SetSprite(ui::CollectionSpriteByName(std::string(global::Define::THUMBNAIL_DEFAULT)));
  if (button) button->SetInteractable(false);
}

void SubCharacterInfoCellView::DeclareFields(engine::FieldTable<SubCharacterInfoCellView>& t) {
  t.Inherit<CharacterInfoCellView>()
      .Field("m_lock", &SubCharacterInfoCellView::m_lock)
      .Field("statSlider", &SubCharacterInfoCellView::statSlider)
      .Field("statText", &SubCharacterInfoCellView::statText)
      .Field("maxText", &SubCharacterInfoCellView::maxText);
}

}  // namespace CharacterListUIComponentExtension
}  // namespace vask::UIExtension
