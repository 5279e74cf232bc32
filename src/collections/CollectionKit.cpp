/*
 * Holds the helpers the collection screens share and the common behaviour of their tabs and
 * panels. The font manager and the tab switcher live in function-local statics filled through the
 * setters; until then fonts stay unchanged and SwitchCollectionTab returns false. A tab binds its
 * list, saves its scroll share when it disappears and hands it to ReloadData when it appears
 * again. A panel has one tween, slide_, and stops a running slide before it starts the next.
 */
#include "collections/CollectionKit.h"

#include <algorithm>
#include <cmath>

#include "chat/popovers/StorySprite.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/DataManager.h"
#include "text/FontManager.h"

namespace vask::ui {
namespace {
// Returns a reference to the pointer itself, so the setter can assign through it. The static is
// created on first use and does not depend on the order in which source files are initialised.
Manager::FontManager*& InstalledFonts() {
  static Manager::FontManager* fonts = nullptr;
  return fonts;
}
std::function<void(int)>& TabSwitcher() {
  static std::function<void(int)> switcher;
  return switcher;
}
}  // namespace

std::string CollectionNumber(int number) {
  // The sign is taken off before padding so that the zero lands behind it: 7 gives No.07 and -5
  // gives No.-05.
  std::string digits = std::to_string(number < 0 ? -number : number);
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  return (number < 0 ? "No.-" : "No.") + digits;
}

int CollectionKeyRange(std::string_view table, int firstKey, int lastKey, size_t rows) {
  constexpr long kMaxRange = 100000;
  // Both ends count: keys 1 to 12 give 12 - 1 + 1 = 12. If the table has only 10 rows for them,
  // that is logged as a warning and 12 is still returned.
  const long range = static_cast<long>(lastKey) - firstKey + 1;
  if (range <= 0) return 0;
  if (range > kMaxRange)
    engine::LogError(engine::Format("Table.{0}: keys run from {1} to {2}; only the first {3} are shown", table,
                                    firstKey, lastKey, kMaxRange));
  else if (static_cast<size_t>(range) != rows)
    engine::LogWarning(engine::Format("Table.{0}: {1} rows for the {2} keys from {3}", table, rows, range, firstKey));
  return static_cast<int>(std::min(range, kMaxRange));
}

std::shared_ptr<engine::Sprite> CollectionSprite(int imageId) { return StorySpriteOfPicture(imageId); }

std::shared_ptr<engine::Sprite> CollectionSpriteByName(const std::string& rawName) {
  return StorySpriteByName(rawName);
}

void SetCollectionFontManager(Manager::FontManager* fonts) { InstalledFonts() = fonts; }
Manager::FontManager* CollectionFontManager() { return InstalledFonts(); }

void ApplyCollectionFont(engine::GameObject* root, std::string& appliedFont) {
  Manager::FontManager* fonts = InstalledFonts();
  if (!fonts || !root || appliedFont == fonts->currentFontName) return;
  fonts->ChangeFont(root);
  // Noted after the change so that the next call with the same font returns early. Each root needs
  // a string of its own, or one root's change would keep another from getting the font.
  appliedFont = fonts->currentFontName;
}

void ShowCharacterStat(engine::Slider* slider, engine::Text* statText, engine::Text* maxText, int id) {
  if (!slider) return;
  slider->Owner()->SetActive(true);
  slider->SetRange(0.0f, 100.0f);
  // Set without notifying, so that filling the bar does not set off handlers meant for a change of
  // value.
  slider->SetValueWithoutNotify(static_cast<float>(util::DataManager::GetCharacterStat(id)));
  if (statText) statText->SetText("");
  if (maxText) maxText->SetText("");
}

void SetCollectionTabSwitcher(std::function<void(int)> switcher) { TabSwitcher() = std::move(switcher); }

bool SwitchCollectionTab(int tab) {
  if (!TabSwitcher()) return false;
  TabSwitcher()(tab);
  return true;
}

// ---- Tabs ----

float CollectionTabUIComponent::NormalizedScrollPosition(const engine::ListView& list) {
  const float offset = list.ScrollPosition();
  const float scrollable = list.ScrollSize();
  // A list that fits has nothing to scroll: its position is its start, not 0 / 0.
  if (!(offset > 0.0f) || !(scrollable > 0.0f)) return 0.0f;
  // Scrolled by 300 of 1200 gives 0.25; 1260 of 1200, past the end, gives 1.05 and is cut to 1.
  const float share = offset / scrollable;
  return std::isfinite(share) ? std::min(share, 1.0f) : 0.0f;
}

void CollectionTabUIComponent::OnComponentAppears() {
  TabUIComponent::OnComponentAppears();
  if (scroller) scroller->ReloadData(savedScrollPosition);
}

void CollectionTabUIComponent::OnComponentDisappears() {
  // Read before the base class handles the disappearing, while the list still stands where the
  // player left it.
  if (scroller) savedScrollPosition = NormalizedScrollPosition(*scroller);
  TabUIComponent::OnComponentDisappears();
}

void CollectionTabUIComponent::DeclareFields(engine::FieldTable<CollectionTabUIComponent>& t) {
  t.Field("scroller", &CollectionTabUIComponent::scroller);
}

bool CollectionTabUIComponent::BindList() {
  // A list named by the template is used as it is; the search among the children, inactive ones
  // included, is only the fallback.
  if (!scroller) scroller = GetComponentInChildren<engine::ListView>(true);
  if (!scroller) {
    engine::LogError(engine::Format("{0}: no list view to show the collection in", Owner()->Name()));
    return false;
  }
  scroller->SetDataSource(this);
  return true;
}

engine::GameObject* CollectionTabUIComponent::LoadCellTemplate(const std::string& prefab,
                                                               std::shared_ptr<engine::SceneTemplate>& tmpl,
                                                               engine::GameObject*& instance) {
  // An instance destroyed in the meantime is built again, from the template already held if there
  // is one.
  if (instance && !instance->IsDestroyed()) return instance;
  instance = nullptr;
  // This fills the caller's own pointer, which lasts beyond the call: the character tab's
  // GetCellView makes its cells from it.
  if (!tmpl) tmpl = engine::LoadTemplateCached(prefab);
  if (!tmpl) {
    engine::LogError(engine::Format("{0}: the cell template {1} cannot be loaded", Owner()->Name(), prefab));
    return nullptr;
  }
  engine::SceneLoadResult built = tmpl->Build(Owner());
  if (!built.root) {
    engine::LogError(built.error);
    return nullptr;
  }
  instance = built.root;
  instance->SetActive(false);
  return instance;
}

// ---- Panels ----

void CollectionPanelUIComponent::Initialize() {
  // Stopped before the base class sets up the panel, or the slide would go on moving it
  // afterwards.
  if (slide_.IsActive()) slide_.Kill();
  DetailPanelUIComponent::Initialize();
}

void CollectionPanelUIComponent::SlideIn() {
  // A slide out still running would hide the panel at its end, so it must stop before the panel is
  // shown again.
  if (slide_.IsActive()) slide_.Kill();
  engine::RectTransform& t = Transform();
  Owner()->SetActive(true);
  // A panel 1080 wide starts at x = 1180, wholly outside, and moves to 0; y stays as laid out.
  t.SetAnchoredPosition({t.Size().x + 100.0f, t.AnchoredPosition().y});
  slide_ = engine::Tweens::AnchorPos(t, {0.0f, t.AnchoredPosition().y}, kSlideSeconds);
  slide_.SetEase(engine::Ease::OutCubic);
}

void CollectionPanelUIComponent::SlideOut(std::function<void()> done) {
  if (slide_.IsActive()) slide_.Kill();
  engine::RectTransform& t = Transform();
  slide_ = engine::Tweens::AnchorPos(t, {t.Size().x, t.AnchoredPosition().y}, kSlideSeconds);
  slide_.SetEase(engine::Ease::OutCubic);
  // The panel is hidden before done runs, so a callback that shows it again is not undone.
  slide_.OnComplete([this, done = std::move(done)] {
    Owner()->SetActive(false);
    if (done) done();
  });
}

void CollectionPanelUIComponent::Close() { SlideOut({}); }

}  // namespace vask::ui
