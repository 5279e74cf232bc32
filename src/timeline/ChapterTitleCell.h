#pragma once
// A chapter title cell: the chapter's title ("\n???" below it while closed) and the history button, shown
// once a route opens it (never for chapter 7).
#include "timeline/TitleCell.h"

namespace vask::UIExtension {
class Button;
}

namespace vask::UIExtension::TimelineUIComponentExtension {

class ChapterTitleCell : public TitleCell {
 public:
  Button* showHistoryButton = nullptr;
  void Initialize(const CellInfo& cellInfo) override;
  void SetData() override;
  static void DeclareFields(engine::FieldTable<ChapterTitleCell>& table);
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
