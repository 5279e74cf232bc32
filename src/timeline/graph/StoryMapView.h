#pragma once
// The look of a story graph in the graph view, shared by the content tool's story map and the game's
// developer screen: cards coloured by row kind, rows nothing reaches in red and labelled so, links that go
// back drawn straight in a paler colour, and the current row lit.
#include <memory>

#include "timeline/graph/Configuration.h"
#include "timeline/graph/StoryGraph.h"

namespace engine {
class Template;
}

namespace Timeline3 {

class TimelineView;

// Cards of 440 x 110 with gaps of 120 and 70 (140 and 44 when horizontal), groups as rows (top to bottom) unless `horizontal`.
Configuration StoryMapConfig(bool horizontal);
// A card with an edge, a fill and a label (the view's node template for story graphs).
std::shared_ptr<const engine::Template> StoryNodeTemplate();

struct StoryMapStats {
  int rows = 0;
  int unreached = 0;
  int backLinks = 0;
  int exits = 0;
};

// Colours and labels every card by its row's kind, marks unreached rows and lights `currentRow` (0: none);
// counts rows, unreached rows and exits into `stats` when given.
void StyleStoryGraph(TimelineView& view, const StoryGraph& graph, int currentRow, StoryMapStats* stats = nullptr);
// Builds `view` (once) from the graph, with breadth-first depths, and styles it. `currentRow` (0: none) is lit.
StoryMapStats ShowStoryGraph(TimelineView& view, const StoryGraph& graph, bool horizontal, int currentRow);

}  // namespace Timeline3
