#pragma once
// A history cell: its picture on the button once open, the default picture before.
#include <string>

#include "timeline/ChapterTitleCell.h"

namespace vask::UIExtension::TimelineUIComponentExtension {

class HistoryCell : public ChapterTitleCell {
 public:
  std::string defaultSprite = "ui_ic_locked_01";
  void SetData() override;
  static void DeclareFields(engine::FieldTable<HistoryCell>& table);
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
