#pragma once
// One node of the graph view and the "|"-separated node file it comes from.
#include <string_view>
#include <vector>

#include "engine/scene/Math.h"
#include "timeline/graph/Configuration.h"

namespace Timeline3 {

class NodeData {
 public:
  explicit NodeData(int id) : index(id) {}

  int index;
  int groupIndex = -1;  // depth group, 1 for the first node
  std::vector<int> childIndexList;
  int linkIndex = -1;  // child links of the nodes before it in its group
  int parentCount = 0;
  engine::Vector2 size;
  engine::Vector2 offsetPosition;
  Align align = Align::Left;

  void SetSize(float w, float h) { size = {w, h}; }
  void SetOffsetPosition(float x, float y) { offsetPosition = {x, y}; }
  void SetAlign(Align a) { align = a; }
  void SetGroupIndex(int g) { groupIndex = g; }
  void SetLinkIndex(int i) { linkIndex = i; }
  void AddParentCount() { ++parentCount; }
  void AddChild(int id) { childIndexList.push_back(id); }
  bool CheckChild(const NodeData& node) const;
};

// Reads a node file: a header line (skipped), then "id | children | w,h | x,y | L/C/R" per line. A size
// without exactly two numbers, or with a 0, takes the unit size of `config`. Lines whose id does not parse
// are skipped (and logged); an unknown alignment letter keeps Left (and is logged).
std::vector<NodeData> ParseNodeFile(std::string_view text, const Configuration& config);

}  // namespace Timeline3
