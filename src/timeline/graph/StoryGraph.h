#pragma once
// A chapter's script rows as a graph for the graph view: one node per row (the chapter's first row first),
// links to the successors play can take, and one node per row of another chapter that the chapter leads to.
// The story map of the content tool and the developer screen of the game draw it.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/rows/ChatData.h"
#include "timeline/graph/NodeData.h"

namespace Timeline3 {

struct StoryNode {
  enum class Kind { Message, Choice, Condition, Outcome, Exit };
  Kind kind = Kind::Message;
  int type = 0;       // the row kind (NodeType)
  std::string label;  // "id  Kind" and a short line of its text
};

struct StoryGraph {
  int chapter = 0;
  std::vector<NodeData> nodes;    // file order, the first row first
  std::map<int, StoryNode> info;  // by id
};

// `rows`: the chapter's script rows in table order; `textOf(id)`: the row's text in the writer's language
// (may be empty). Node sizes are the configuration's unit size.
StoryGraph BuildStoryGraph(int chapter, const std::vector<const ChatData*>& rows,
                           const std::function<std::string(int)>& textOf, float unitWidth, float unitHeight);

// The row kind's name ("NormalDialog", "Select", ...).
const char* NodeTypeName(int type);

}  // namespace Timeline3
