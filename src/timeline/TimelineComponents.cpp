/*
 * Ties component names to the classes built for them, so that scenes and templates can create the
 * timeline's parts by name. It has to run before such a scene or template is built, since the
 * popups and tabs look up their items as components of the built objects.
 */
#include "timeline/TimelineComponents.h"

#include "collections/CollectionsComponents.h"
#include "engine/ui/ComponentRegistry.h"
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
  // The collection components are registered along with the timeline's own, so a caller needs just
  // this one call.
  RegisterCollectionsComponents();
  auto& registry = engine::ComponentRegistry::Get();
  registry.RegisterOnce<TimelineUIComponent2>("TimelineUIComponent2");
  registry.RegisterOnce<TimeLineRoutePopUI>("TimeLineRoutePopUI");
  registry.RegisterOnce<TimeLineRouteInfoUI>("TimeLineRouteInfoUI");
  registry.RegisterOnce<TimeLineChapterItem>("TimeLineChapterItem");
  registry.RegisterOnce<TimeLineRouteItem>("TimeLineRouteItem");
  namespace cells = UIExtension::TimelineUIComponentExtension;
  // The cells live in another namespace, but their registered names carry no namespace, so they
  // share one set of names with the rest.
  registry.RegisterOnce<cells::TimelineCell>("TimelineCell");
  registry.RegisterOnce<cells::TitleCell>("TitleCell");
  registry.RegisterOnce<cells::ChapterTitleCell>("ChapterTitleCell");
  registry.RegisterOnce<cells::HistoryCell>("HistoryCell");
  registry.RegisterOnce<cells::CheckpointCell>("CheckpointCell");
  registry.RegisterOnce<TimelineUIComponent3>("TimelineUIComponent3");
  // These short names must stay unique in the whole registry too.
  registry.RegisterOnce<Timeline3::TimelineView>("TimelineView");
  registry.RegisterOnce<Timeline3::Node>("Node");
  registry.RegisterOnce<Timeline3::Link>("Link");
  registry.RegisterOnce<Timeline3::SkinLink>("SkinLink");
}

}  // namespace vask::ui
