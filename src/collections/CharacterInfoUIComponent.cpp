/*
 * Fills and shows the profile panel for one list entry. Show is the main path: it gives back the
 * old lines, fills the fixed parts from the character row, sizes the text area by the profile
 * text, starts the slide, adds a pooled item for each information line plus a spacer, and ends in
 * LayOut, which turns item heights into positions and a scroll height. Initialize has to run
 * before Show, since it creates the pool and measures the base height of the text area. AddItem,
 * LayOut and RemoveLines share addedItems_, whose order is the order on screen.
 */
#include "collections/CharacterInfoUIComponent.h"

#include <algorithm>

#include "collections/CharacterInfoAddItem.h"
#include "data/DataBaseManager.h"
#include "data/rows/Character.h"
#include "data/rows/Information.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Scene.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "shell/kit/InterfaceLabel.h"
#include "media/SoundManager.h"
#include "shell/kit/Button.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::ui {

using UIExtension::CharacterInfoAddItem;
using util::DataManager;

CharacterInfoUIComponent::CharacterInfoUIComponent() = default;
// Defined here, where ObjectPool is a complete type: the header only declares it, and the
// unique_ptr needs the full type to delete the pool.
CharacterInfoUIComponent::~CharacterInfoUIComponent() = default;

CharacterInfoUIComponent* CharacterInfoUIComponent::Find() {
  return engine::Scene::FindObjectOfType<CharacterInfoUIComponent>(true);
}

void CharacterInfoUIComponent::Awake() {
  if (bound_) return;
  bound_ = true;
  if (m_closeBtn) m_closeBtn->AddOnClick([this] { Close(); });
}

void CharacterInfoUIComponent::Initialize() {
  // Called directly so that the close button is bound even if the engine has not run Awake yet;
  // bound_ makes a repeated call harmless.
  Awake();
  CollectionPanelUIComponent::Initialize();
  // The laid-out height is taken once: later Initialize calls would take the grown height as the base.
  if (!initialized_ && informationRect) m_Ori_InformationRectHeight = informationRect->Transform().SizeDelta().y;
  initialized_ = true;
  RemoveLines();
  // Built once and kept over later Initialize calls. When the template fails to load, the pool
  // stays null: AddItem then returns null, the profile shows without lines, and the next
  // Initialize tries again.
  if (!pool_) {
    auto tmpl = engine::LoadTemplateCached(addItemPrefab);
    if (tmpl)
      pool_ = std::make_unique<engine::ObjectPool>(tmpl, "CharacterInfoAddItem");
    else
      engine::LogError("CharacterInfoUIComponent: the line template " + addItemPrefab + " cannot be loaded");
  }
}

CharacterInfoAddItem* CharacterInfoUIComponent::AddItem() {
  if (!pool_ || !addItemRoot) return nullptr;
  engine::GameObject* object = pool_->Spawn(addItemRoot);
  if (!object) return nullptr;
  auto* item = object->GetComponent<CharacterInfoAddItem>();
  if (!item) {
    engine::LogError("CharacterInfoUIComponent: the line template has no CharacterInfoAddItem");
    // The object is not yet in addedItems_, so RemoveLines would never return it; it has to go
    // back here.
    pool_->Despawn(object);
    return nullptr;
  }
  object->Transform().SetLocalScale({1.0f, 1.0f});
  addedItems_.push_back(item);
  return item;
}

void CharacterInfoUIComponent::RemoveLines() {
  // Destroyed items are skipped instead of being handed to the pool, and the list is emptied in
  // any case so that no pointer to a returned line stays behind.
  for (CharacterInfoAddItem* item : addedItems_)
    if (pool_ && item && !item->IsDestroyed()) pool_->Despawn(item->Owner());
  addedItems_.clear();
}

void CharacterInfoUIComponent::Show(const CharacterListUIComponent::CharacterInfo& data) {
  // Show may follow another Show without a Close between them, so the former character's lines go
  // back before new ones are added.
  RemoveLines();
  ApplyCollectionFont(Owner(), appliedFont_);
  Owner()->SetActive(true);
  if (m_ScrollRect) {
    // Scrolling still under way is stopped before the content returns to its top, so that it
    // cannot move the new profile.
    m_ScrollRect->StopMovement();
    if (engine::GameObject* content = m_ScrollRect->Content())
      content->Transform().SetAnchoredPosition({content->Transform().AnchoredPosition().x, 0.0f});
  }
  DataBaseManager* database = DataBaseManager::Ins();
  const ::Character* row = database ? database->GetCharacter(data.id) : nullptr;
  const Manager::StringTable texts;
  if (titleText) titleText->SetText(row ? RowLabelText(*row, titleText) : std::string());

  // The profile: the row's column that the template names; without a row, the listed text id.
  const std::string profile = row ? RowLabelText(*row, informationText) : texts.Lang(data.informationCode).content;
  if (informationText) informationText->SetText(profile);
  if (informationRect) {
    // Counting starts at 1, as a text without a line break is one line. With a base height of 200,
    // a text with one break counts 2 lines and gives 200 + 2 * 50 = 300.
    size_t lines = 1;
    for (char c : profile) lines += c == '\n';
    engine::RectTransform& rect = informationRect->Transform();
    float height = m_Ori_InformationRectHeight + static_cast<float>(lines) * ADD_HEIGHT_PER_LINE;
    // Lines the text area wraps on its own are not in the count: it grows to fit them rather than cut them.
    if (informationText) {
      // The inset is how much taller the rect is than its text area, say 200 - 160 = 40. A text
      // that needs 320 once wrapped then asks for 360, which wins over a counted 300.
      const float inset = rect.Size().y - informationText->Transform().Size().y;
      height = std::max(height, informationText->PreferredHeight(informationText->Transform().Size().x) + inset);
    }
    rect.SetSizeDelta({rect.SizeDelta().x, height});
  }
  if (backgroundImage) backgroundImage->SetSprite(row ? CollectionSprite(row->wallpaperImageCode) : nullptr);
  if (thumbnailImage) {
    thumbnailImage->SetSprite(row ? CollectionSprite(row->profileImageCode) : nullptr);
    thumbnailImage->Owner()->SetActive(false);
  }
  if (data.showStat && DataManager::ClearCount() != 0)
    ShowCharacterStat(statSlider, statText, maxText, data.id);
  else if (statSlider)
    statSlider->Owner()->SetActive(false);
  SlideIn();

  if (addItemRoot) addItemRoot->Transform().SetAnchoredPosition({0.0f, 0.0f});
  // Without a row or a database this is nullopt, and the panel shows no additional lines.
  const auto informations = row && database ? database->GetInformationsByChar(row->num) : std::nullopt;
  if (informations) {
    const std::vector<int> unlocked = DataManager::GetCharacterInfoAddList();
    for (const ::Information* line : *informations) {
      const bool open = std::find(unlocked.begin(), unlocked.end(), line->num) != unlocked.end();
      if (CharacterInfoAddItem* item = AddItem()) item->Fill(*line, open);
    }
    if (!informations->empty())
      if (CharacterInfoAddItem* spacer = AddItem()) spacer->FillBlank();
  }
  // Comes last, because it needs the final height of the text area and the complete set of items.
  LayOut();
}

void CharacterInfoUIComponent::LayOut() {
  // Lines stack down from the root; the root sits under the profile text, and the content is as tall as
  // everything.
  float y = 0.0f;
  for (CharacterInfoAddItem* item : addedItems_) {
    engine::RectTransform& t = item->Transform();
    // Items 80, 120 and 40 tall land at 0, 80 and 200, and y ends at 240, the height of the whole
    // stack.
    t.SetAnchoredPosition({t.AnchoredPosition().x, y});
    y += t.SizeDelta().y;
  }
  if (!addItemRoot || !informationRect || !m_ScrollRect || !m_ScrollRect->Content()) return;
  engine::GameObject* holder = addItemRoot->Parent();
  const engine::RectTransform& info = informationRect->Transform();
  const float linesTop = info.AnchoredPosition().y + info.SizeDelta().y;
  // The holder is moved only when it is not the scroll content itself, since moving the content
  // would scroll the whole panel.
  if (holder && holder != m_ScrollRect->Content())
    holder->Transform().SetAnchoredPosition({holder->Transform().AnchoredPosition().x, linesTop});
  engine::RectTransform& content = m_ScrollRect->Content()->Transform();
  // A text area at 100 that is 300 tall puts the lines at 400; with a stack of 240 the content
  // becomes 400 + 240 + 60 = 700, the last 60 being room at the end.
  content.SetSizeDelta({content.SizeDelta().x, linesTop + y + 60.0f});
}

void CharacterInfoUIComponent::Close() {
  media::SoundManager::Click();
  // The lines go back at once, not when the slide ends, so the panel slides out without them.
  RemoveLines();
  SlideOut({});
}

void CharacterInfoUIComponent::DeclareFields(engine::FieldTable<CharacterInfoUIComponent>& t) {
  t.Field("m_ScrollRect", &CharacterInfoUIComponent::m_ScrollRect)
      .Field("titleText", &CharacterInfoUIComponent::titleText)
      .Field("backgroundImage", &CharacterInfoUIComponent::backgroundImage)
      .Field("thumbnailImage", &CharacterInfoUIComponent::thumbnailImage)
      .Field("statSlider", &CharacterInfoUIComponent::statSlider)
      .Field("statText", &CharacterInfoUIComponent::statText)
      .Field("maxText", &CharacterInfoUIComponent::maxText)
      .Field("informationRect", &CharacterInfoUIComponent::informationRect)
      .Field("informationText", &CharacterInfoUIComponent::informationText)
      .Field("addItemRoot", &CharacterInfoUIComponent::addItemRoot)
      .Field("addItemPrefab", &CharacterInfoUIComponent::addItemPrefab)
      .Field("m_closeBtn", &CharacterInfoUIComponent::m_closeBtn);
}

}  // namespace vask::ui
