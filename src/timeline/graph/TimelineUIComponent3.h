#pragma once
// Drives the graph view: makes its configuration and builds it when the component starts. As the developer
// screen it shows the current chapter's rows with the current row lit (ShowChapter).
#include <functional>
#include <string>

#include "engine/scene/Component.h"
#include "timeline/graph/Configuration.h"
#include "timeline/graph/StoryGraph.h"

namespace engine {
template <class T>
class FieldTable;
}

namespace Timeline3 {
class TimelineView;
}

namespace vask::ui {

class TimelineUIComponent3 : public engine::Component {
 public:
  Timeline3::TimelineView* m_Timelineview = nullptr;

  // 300 x 300 units, gaps 200, Top, horizontal, multi-ports, bent links, canvas margins 100.
  static Timeline3::Configuration DriverConfiguration();
  // Builds the view from the chapter's rows in Table.ChatData (in place of the node file), `currentRow` lit;
  // `textOf(id)` gives a row's text for its card (may be empty).
  void ShowChapter(int chapter, int currentRow, const std::function<std::string(int)>& textOf);
  // Lights another row of the chapter shown (0: none).
  void MarkRow(int currentRow);
  int ShownChapter() const { return graph_.chapter; }

  static void DeclareFields(engine::FieldTable<TimelineUIComponent3>& table);

 protected:
  void Start() override;

 private:
  bool showChapter_ = false;
  Timeline3::StoryGraph graph_;
};

}  // namespace vask::ui
