#pragma once
// What the three collection tabs and their detail panels share: the running number of a cell, the tab's
// scroll position kept between visits, the language's font on cells made from templates, a sprite by
// picture id, and the panels' slide in from the right and out again.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/Tween.h"
#include "engine/ui/ListView.h"
#include "shell/kit/DetailPanelUIComponent.h"
#include "shell/kit/TabUIComponent.h"

namespace engine {
class GameObject;
class Sprite;
class SceneTemplate;
class Slider;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace Manager {
class FontManager;
}

namespace vask::ui {

// "No." and the number with at least two digits: No.01, No.10, No.123.
std::string CollectionNumber(int number);

// How many keys a list of `rows` rows shows from `firstKey` to `lastKey`: the whole range, so that a key
// missing in between shows as an empty or locked place instead of hiding the rows after it. A range far
// wider than the table is a typo in a key, not a collection: it is cut (logged). 0 when lastKey < firstKey.
int CollectionKeyRange(std::string_view table, int firstKey, int lastKey, size_t rows);

// The sprite of picture id `imageId` (SourceList), found as the game finds story pictures; null when none.
std::shared_ptr<engine::Sprite> CollectionSprite(int imageId);
// The sprite of a resource name such as "Achievement/ui_ic_locked_00" (found by the part after the last "/").
std::shared_ptr<engine::Sprite> CollectionSpriteByName(const std::string& rawName);

// The font manager of the running game, installed by its owner at start-up; without one the cells keep the
// font of their template.
void SetCollectionFontManager(Manager::FontManager* fonts);
Manager::FontManager* CollectionFontManager();
// Gives the texts under `root` the current language's font unless `appliedFont` says they have it already.
void ApplyCollectionFont(engine::GameObject* root, std::string& appliedFont);


// Shows the slider as the stat bar of character `id`: 0 to 100 with its stat, the two texts cleared.
void ShowCharacterStat(engine::Slider* slider, engine::Text* statText, engine::Text* maxText, int id);

// Switches the game screen to a tab (a TabUIType value), installed by the game screen, which lies above.
void SetCollectionTabSwitcher(std::function<void(int)> switcher);
// False when no game screen installed a switcher.
bool SwitchCollectionTab(int tab);

// A collection tab: a recycling list fed by the tab, whose scroll position survives tab changes.
class CollectionTabUIComponent : public TabUIComponent, public engine::ListViewDataSource {
 public:
  engine::ListView* scroller = nullptr;
  // The list's scroll position as a share of how far it can scroll (0 the top, 1 the end), kept when the
  // tab disappears.
  float savedScrollPosition = 0.0f;

  void OnComponentAppears() override;
  void OnComponentDisappears() override;

  // The share of the scrollable size the list is scrolled by; 0 when it fits (nothing to scroll) or is above
  // its start, at most 1.
  static float NormalizedScrollPosition(const engine::ListView& list);

  static void DeclareFields(engine::FieldTable<CollectionTabUIComponent>& table);


 protected:
  // Becomes the list's data source; false (logged) without a list.
  bool BindList();
  // The cell template of that resource name with one inactive instance of it under the tab, built once:
  // the instance takes the language's font and tells the cells' height. Null (logged) when it cannot be
  // built.
  engine::GameObject* LoadCellTemplate(const std::string& prefab, std::shared_ptr<engine::SceneTemplate>& tmpl,
                                       engine::GameObject*& instance);
};

// A detail panel of a collection tab: slides in from beyond the right edge and out again, 0.5 s out-cubic.
class CollectionPanelUIComponent : public DetailPanelUIComponent {
 public:
  static constexpr float kSlideSeconds = 0.5f;

  // Hidden; a slide still running is stopped.
  void Initialize() override;
  // Slides out to x = its own width and hides when the slide ends.
  void Close() override;
  bool Sliding() const { return slide_.IsActive(); }

 protected:
  // Shows the panel at x = its own width + 100 and slides it to 0.
  void SlideIn();
  void SlideOut(std::function<void()> done);

 private:
  engine::Tween slide_;
};

}  // namespace vask::ui
