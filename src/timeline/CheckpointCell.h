#pragma once
// A checkpoint cell: its picture once open; its tap restarts the story at the cell's chat id with a clean
// state.
#include "timeline/TimelineCell.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace vask::UIExtension {
class Button;
}

namespace vask::UIExtension::TimelineUIComponentExtension {

class CheckpointCell : public TimelineCell {
 public:
  Button* button = nullptr;
  void Initialize(const CellInfo& cellInfo) override;
  void SetData() override;
  void TransitToCheckpoint();
  static void DeclareFields(engine::FieldTable<CheckpointCell>& table);

 private:
  bool bound_ = false;
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
