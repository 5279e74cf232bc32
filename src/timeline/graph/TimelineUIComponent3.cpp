/*
 * Decides what the graph view is built from. Start builds it from its node file unless ShowChapter
 * has been called before; ShowChapter builds it from the chapter's table rows and keeps the graph
 * so that MarkRow can restyle the cards later. The view is built once, so the call that comes
 * first settles it.
 */
#include "timeline/graph/TimelineUIComponent3.h"

#include "data/Table.h"
#include "engine/ui/ComponentRegistry.h"
#include "timeline/graph/StoryMapView.h"
#include "timeline/graph/TimelineView.h"

namespace vask::ui {

using namespace Timeline3;

Configuration TimelineUIComponent3::DriverConfiguration() {
  return Configuration(300, 300, 200, 200, Align::Top, true, true, true, LinkLineType::Bent, 0, EndPointPosType::Out,
                       100, 100, false);
}

void TimelineUIComponent3::Start() {
  if (m_Timelineview && !showChapter_ && !m_Timelineview->Built()) m_Timelineview->Build(DriverConfiguration());
}

void TimelineUIComponent3::ShowChapter(int chapter, int currentRow, const std::function<std::string(int)>& textOf) {
  // Set before the checks below, so a Start that comes later leaves the view alone.
  showChapter_ = true;
  if (!m_Timelineview || m_Timelineview->Built()) return;
  std::vector<const ChatData*> rows;
  for (const ChatData& row : Table::ChatData()) {
    if (row.num / 10000000 == chapter) rows.push_back(&row);
  }
  const Configuration config = StoryMapConfig(false);
  graph_ = BuildStoryGraph(chapter, rows, textOf, config.UnitWidth, config.UnitHeight);
  ShowStoryGraph(*m_Timelineview, graph_, false, currentRow);
}

void TimelineUIComponent3::MarkRow(int currentRow) {
  // Recolours the cards in place; nothing is laid out or built again.
  if (m_Timelineview && m_Timelineview->Built() && showChapter_) StyleStoryGraph(*m_Timelineview, graph_, currentRow);
}

void TimelineUIComponent3::DeclareFields(engine::FieldTable<TimelineUIComponent3>& table) {
  table.Field("m_Timelineview", &TimelineUIComponent3::m_Timelineview);
}

}  // namespace vask::ui
