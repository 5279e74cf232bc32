#pragma once
// The base of the timeline cells a designer places: keeps its CellInfo and sits at its position.
#include "engine/scene/Component.h"
#include "timeline/TimelineData.h"

namespace vask::UIExtension::TimelineUIComponentExtension {

class TimelineCell : public engine::Component {
 public:
  CellInfo info;
  virtual void Initialize(const CellInfo& cellInfo);
  virtual void SetData() {}
};

}  // namespace vask::UIExtension::TimelineUIComponentExtension
