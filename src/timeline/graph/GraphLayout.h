#pragma once
// The layout of the graph view as plain numbers: depth groups, the canvas size, the place of every node for
// a stacking, the order and ports of the links, and the lines (and corner pieces) of each link. The view
// components only copy these numbers onto the screen; tests check them directly.
//
// Positions are relative to the canvas centre with y UPWARD (the view turns them into screen coordinates).
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/scene/Math.h"
#include "timeline/graph/Configuration.h"
#include "timeline/graph/NodeData.h"

namespace Timeline3 {

// What a node view keeps of its layout (the numbers of `Node`).
struct NodeGeometry {
  const NodeData* data = nullptr;
  engine::Vector2 size;             // the view's size
  engine::Vector2 anchoredPosition;  // laid-out position plus the data's offset
  std::array<engine::Vector2, 4> linkPoints{};  // 0 top, 1 right, 2 bottom, 3 left
  int inputLinkIndex = 0;

  // Keeps the data and takes its size when it has one.
  void Init(const NodeData& d);
  void SetAnchoredPosition(float x, float y);
  void AddInputLinkIndex() { ++inputLinkIndex; }
};

// One link as the ordering pass hands it to the drawing (`DoLink`).
struct LinkOrder {
  int parent = 0;  // node ids
  int child = 0;
  int parentLinkIndex = 0;  // the child's position in the parent's list
  int orderIndex = 0;
  float orderMargin = 0;
};

// One straight piece of a link, relative to the link's midpoint.
struct LinkLine {
  enum class Dir { Horizontal, Vertical, Angled };
  Dir dir = Dir::Horizontal;
  engine::Vector2 center;
  float length = 0;
  float angle = 0;  // degrees, counter-clockwise, for Angled
};

struct LinkShape {
  engine::Vector2 midpoint;  // where the link view sits
  engine::Vector2 start, end;
  engine::Vector2 viewSize;  // straight links only
  bool straight = false;
  std::vector<LinkLine> lines;
  std::vector<std::pair<int, engine::Vector2>> joints;  // corner piece index and place, bent links only
};

// `skin`: the start of a straight link moves 20 back along the main axis (the skinned look's arrow tail).
// `lineType` overrides the configuration's shape for this one link when given.
LinkShape ComputeLink(const NodeGeometry& parent, const NodeGeometry& child, int parentLinkIndex, int orderIndex,
                      float orderMargin, const Configuration& config, bool skin = false,
                      std::optional<LinkLineType> lineType = std::nullopt);

class GraphLayout {
 public:
  // How depths are found. FirstPath: the first path of a depth-first walk in file order from the first node
  // (the node file's rule; a node on the walk's own path is not entered again, so a loop cannot recurse
  // for ever). BreadthFirst: the shortest path from the first node; links that go back set no depth, and
  // nodes no path reaches form one last group of their own (`Unreached`).
  enum class Depth { FirstPath, BreadthFirst };

  void SetConfig(const Configuration& config) { config_ = config; }
  const Configuration& Config() const { return config_; }
  Configuration& MutableConfig() { return config_; }

  // The nodes in file order (replaces any before); then groups them and sizes the canvas.
  void Load(std::vector<NodeData> nodes, Depth depth = Depth::FirstPath);

  const std::vector<NodeData>& Nodes() const { return nodes_; }
  const NodeData* Find(int id) const;
  // Group numbers in the order their first node arrived, with their nodes in list order.
  const std::vector<std::pair<int, std::vector<int>>>& Groups() const { return groups_; }
  int LinkCount(int group) const;
  int NodeWidth() const { return nodeWidth_; }
  int NodeHeight() const { return nodeHeight_; }
  engine::Vector2 CanvasSize() const { return canvasSize_; }
  bool Unreached(int id) const;
  // Recomputes the canvas size (after the orientation changed).
  void UpdateCanvasSize();

  // Places the nodes for a stacking (Left and Right place nothing; earlier places stay). Made views keep
  // their numbers between draws, as node views do.
  void PlaceNodes(Align align);
  // The links in drawing order, with their ports; `link` is called for each (after it the child's
  // `inputLinkIndex` grows). Links to nodes without a view are skipped.
  void OrderLinks(const std::function<void(const LinkOrder&)>& link);
  // PlaceNodes then OrderLinks, collecting the links and their shapes.
  void Draw(Align align);

  const NodeGeometry* Geometry(int id) const;
  NodeGeometry* Geometry(int id);
  // Node ids in the order their views were made.
  const std::vector<int>& ViewOrder() const { return viewOrder_; }
  const std::vector<LinkOrder>& Links() const { return links_; }
  const std::vector<LinkShape>& Shapes() const { return shapes_; }

 private:
  int SearchFirstPath(int root, int target, int depth, std::vector<int>& path) const;
  void GroupBreadthFirst();
  NodeGeometry& ViewFor(const NodeData& data, bool& made);

  Configuration config_;
  std::vector<NodeData> nodes_;
  std::map<int, size_t> byId_;
  std::vector<std::pair<int, std::vector<int>>> groups_;
  std::map<int, int> linkCount_;
  std::vector<int> unreached_;
  int nodeWidth_ = 0;
  int nodeHeight_ = 0;
  engine::Vector2 canvasSize_;
  std::map<int, NodeGeometry> views_;
  std::vector<int> viewOrder_;
  std::vector<LinkOrder> links_;
  std::vector<LinkShape> shapes_;
};

}  // namespace Timeline3
