#include "timeline/TimelineComponents.h"

#include "shell/kit/RegisterOnce.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineUIComponent2.h"

namespace vask::ui {
void RegisterTimelineComponents() {
  RegisterOnce<TimelineUIComponent2>("TimelineUIComponent2");
  RegisterOnce<TimeLineRoutePopUI>("TimeLineRoutePopUI");
  RegisterOnce<TimeLineRouteInfoUI>("TimeLineRouteInfoUI");
}

}  // namespace vask::ui
