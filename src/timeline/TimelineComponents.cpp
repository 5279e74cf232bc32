#include "timeline/TimelineComponents.h"

#include "shell/kit/RegisterOnce.h"
#include "timeline/CheckpointCell.h"
#include "timeline/HistoryCell.h"
#include "timeline/TimeLineChapterItem.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRouteItem.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineUIComponent2.h"
#include "timeline/graph/Link.h"
#include "timeline/graph/Node.h"
#include "timeline/graph/SkinLink.h"
#include "timeline/graph/TimelineUIComponent3.h"
#include "timeline/graph/TimelineView.h"

namespace vask::ui {
void RegisterTimelineComponents() {
  RegisterOnce<TimelineUIComponent2>("TimelineUIComponent2");
  RegisterOnce<TimeLineRoutePopUI>("TimeLineRoutePopUI");
  RegisterOnce<TimeLineRouteInfoUI>("TimeLineRouteInfoUI");
  RegisterOnce<TimeLineChapterItem>("TimeLineChapterItem");
  RegisterOnce<TimeLineRouteItem>("TimeLineRouteItem");
  namespace cells = UIExtension::TimelineUIComponentExtension;
  RegisterOnce<cells::TimelineCell>("TimelineCell");
  RegisterOnce<cells::TitleCell>("TitleCell");
  RegisterOnce<cells::ChapterTitleCell>("ChapterTitleCell");
  RegisterOnce<cells::HistoryCell>("HistoryCell");
  RegisterOnce<cells::CheckpointCell>("CheckpointCell");
  RegisterOnce<TimelineUIComponent3>("TimelineUIComponent3");
  RegisterOnce<Timeline3::TimelineView>("TimelineView");
  RegisterOnce<Timeline3::Node>("Node");
  RegisterOnce<Timeline3::Link>("Link");
  RegisterOnce<Timeline3::SkinLink>("SkinLink");
}

}  // namespace vask::ui
