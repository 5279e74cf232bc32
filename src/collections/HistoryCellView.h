#pragma once
// One row of the history album: `contentCountPerCell` entries side by side, each with its picture, running
// number and title once unlocked (with a marker when a checkpoint restart disabled it), or the lock picture
// with its hint ("???" until revealed). A slot whose key has no row is hidden.
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "engine/ui/ListViewCell.h"

class History;

namespace engine {
class GameObject;
class Image;
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension {

class Button;

// One entry slot of a row: the tappable area (its text widget shows the title), the picture, the disabled
// marker, the running number and the lock overlay.
class ContentInfo : public engine::Component {
 public:
  Button* button = nullptr;
  engine::Image* image = nullptr;
  engine::GameObject* empty_Image = nullptr;
  engine::Text* index_text = nullptr;
  engine::GameObject* lock_Image = nullptr;

  static void DeclareFields(engine::FieldTable<ContentInfo>& table);
};

class HistoryCellView : public engine::ListViewCell {
 public:
  // The history key of the row's first entry.
  int id = 0;
  std::vector<ContentInfo*> contents;

  // The language's font on the row's texts.
  void Initialize();
  // Fills the row whose first entry is `index` places after `beginKey`; `lastKey` is the table's largest.
  void SetData(int index, int beginKey, int lastKey);
  // The click sound, then the description panel of the slot's entry.
  void ShowContent(int index);

  // The picture's size that covers a button `buttonWidth` wide, for a sprite of `width` × `height` (an
  // empty or missing sprite counts as square).
  static engine::Vector2 CoverSize(float width, float height, float buttonWidth);

  static void DeclareFields(engine::FieldTable<HistoryCellView>& table);

 protected:
  void Awake() override;

 private:
  void FillSlot(ContentInfo& slot, const ::History& row);

  int beginKey_ = 0;
  std::string appliedFont_;
  bool bound_ = false;
};

}  // namespace vask::UIExtension
