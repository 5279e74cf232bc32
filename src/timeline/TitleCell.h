#pragma once
// A title cell: the cell's title text; an EndTitle shows the chapter number before it.
#include "timeline/TimelineCell.h"

namespace engine {
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace vask::UIExtension::TimelineUIComponentExtension {

class TitleCell : public TimelineCell {
 public:
  engine::Text* text = nullptr;
  void SetData() override;
  static void DeclareFields(engine::FieldTable<TitleCell>& table);
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
