#include "timeline/TimelineComponents.h"

#include "engine/ui/ComponentRegistry.h"
#include "timeline/TimeLineRouteInfoUI.h"
#include "timeline/TimeLineRoutePopUI.h"
#include "timeline/TimelineUIComponent2.h"

namespace vask::ui {
namespace {
template <class T>
void RegisterOnce(const char* name) {
  auto& registry = engine::ComponentRegistry::Get();
  if (!registry.Find(name)) registry.Register<T>(name);
}
}  // namespace

void RegisterTimelineComponents() {
  RegisterOnce<TimelineUIComponent2>("TimelineUIComponent2");
  RegisterOnce<TimeLineRoutePopUI>("TimeLineRoutePopUI");
  RegisterOnce<TimeLineRouteInfoUI>("TimeLineRouteInfoUI");
}

}  // namespace vask::ui
