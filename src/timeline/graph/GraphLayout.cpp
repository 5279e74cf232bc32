/*
 * Turns a list of linked nodes into positions and link lines. Load groups the nodes by depth and
 * sizes the canvas, PlaceNodes gives each group a column or row, OrderLinks gives each link a lane
 * in the gap after its group, and ComputeLink turns one ordered link into line pieces. Load has to
 * come first and placing has to precede ordering, because the order is read from the placed link
 * points. The per-node inputLinkIndex ties the last steps together: placing a node resets it and
 * each drawn link advances it.
 */
#include "timeline/graph/GraphLayout.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

#include "engine/base/Log.h"

namespace Timeline3 {

using engine::Vector2;

void NodeGeometry::Init(const NodeData& d) {
  // Keeps a pointer, not a copy, so the node list must not be moved or resized while a view refers
  // to it.
  data = &d;
  inputLinkIndex = 0;
  // One positive side is enough to replace the whole size; with neither, the size set earlier
  // stays.
  if (d.size.x > 0 || d.size.y > 0) size = d.size;
}

void NodeGeometry::SetAnchoredPosition(float x, float y) {
  // The data's offset goes only into the stored position, so the caller's running x and y, and
  // with them the following nodes, are unaffected.
  anchoredPosition = Vector2{x, y} + (data ? data->offsetPosition : Vector2{});
  const float px = anchoredPosition.x, py = anchoredPosition.y, w = size.x, h = size.y;
  // Midpoints of the four sides, with y upward: a 40 x 20 node at (100, 50) gives top (100, 60),
  // right (120, 50), bottom (100, 40) and left (80, 50).
  linkPoints = {Vector2{px, py + h / 2}, Vector2{px + w / 2, py}, Vector2{px, py - h / 2}, Vector2{px - w / 2, py}};
  // Incoming links are counted afresh after each placement; otherwise a second draw would continue
  // from the old port numbers.
  inputLinkIndex = 0;
}

// ---- Grouping ----

const NodeData* GraphLayout::Find(int id) const {
  auto it = byId_.find(id);
  return it == byId_.end() ? nullptr : &nodes_[it->second];
}

int GraphLayout::LinkCount(int group) const {
  auto it = linkCount_.find(group);
  return it == linkCount_.end() ? 0 : it->second;
}

bool GraphLayout::Unreached(int id) const {
  return std::find(unreached_.begin(), unreached_.end(), id) != unreached_.end();
}

// Walks depth first and returns the depth of the first path found, which need not be the shortest:
// with 1 -> 2, 1 -> 3 and 2 -> 3, node 3 gets depth 3 through node 2. The path holds only the
// current branch, so a node can be entered again from another branch but not from below itself; -1
// means this branch leads nowhere.
int GraphLayout::SearchFirstPath(int root, int target, int depth, std::vector<int>& path) const {
  const NodeData* node = Find(root);
  if (!node || root == target) return depth;
  if (std::find(path.begin(), path.end(), root) != path.end()) return -1;
  path.push_back(root);
  int found = -1;
  for (int child : node->childIndexList) {
    found = SearchFirstPath(child, target, depth + 1, path);
    if (found >= 0) break;
  }
  path.pop_back();
  return found;
}

void GraphLayout::GroupBreadthFirst() {
  if (nodes_.empty()) return;
  // Also serves as the visited set: the first depth written is the shortest one and is never
  // replaced, which stops loops. With 1 -> 2, 1 -> 3 and 2 -> 3, node 3 gets depth 2 here.
  std::map<int, int> depth;
  std::deque<int> queue{nodes_.front().index};
  depth[nodes_.front().index] = 1;
  while (!queue.empty()) {
    int id = queue.front();
    queue.pop_front();
    for (int child : Find(id)->childIndexList) {
      // Child ids without a node are kept out of the queue, so the lookup of a queued id never
      // yields null.
      if (Find(child) && !depth.count(child)) {
        depth[child] = depth[id] + 1;
        queue.push_back(child);
      }
    }
  }
  int deepest = 0;
  for (const auto& [id, d] : depth) deepest = std::max(deepest, d);
  for (auto& node : nodes_) {
    auto it = depth.find(node.index);
    if (it != depth.end()) {
      node.SetGroupIndex(it->second);
    } else {
      node.SetGroupIndex(deepest + 1);
      unreached_.push_back(node.index);
    }
  }
}

void GraphLayout::Load(std::vector<NodeData> nodes, Depth depth) {
  nodes_ = std::move(nodes);
  byId_.clear();
  groups_.clear();
  linkCount_.clear();
  unreached_.clear();
  // The views point into the old node list, so they have to go when it is replaced.
  views_.clear();
  viewOrder_.clear();
  links_.clear();
  shapes_.clear();
  // For a repeated id emplace keeps the first entry, so lookups by id lead to the first node that
  // has it.
  for (size_t i = 0; i < nodes_.size(); ++i) byId_.emplace(nodes_[i].index, i);

  if (depth == Depth::BreadthFirst) {
    GroupBreadthFirst();
  } else if (!nodes_.empty()) {
    const int root = nodes_.front().index;
    for (auto& node : nodes_) {
      std::vector<int> path;
      node.SetGroupIndex(SearchFirstPath(root, node.index, 1, path));
    }
  }
  for (const auto& node : nodes_) {
    // A linear search instead of a map keeps the groups in order of arrival, and PlaceNodes lays
    // them out in that order.
    auto it = std::find_if(groups_.begin(), groups_.end(), [&](const auto& g) { return g.first == node.groupIndex; });
    if (it == groups_.end()) {
      groups_.emplace_back(node.groupIndex, std::vector<int>{});
      it = groups_.end() - 1;
    }
    it->second.push_back(node.index);
  }
  // Link counts, link indexes and parent counts go by group number.
  std::vector<const std::pair<int, std::vector<int>>*> byNumber;
  // These pointers into groups_ hold because no group is added after this point.
  for (const auto& g : groups_) byNumber.push_back(&g);
  std::sort(byNumber.begin(), byNumber.end(), [](auto* a, auto* b) { return a->first < b->first; });
  for (const auto* g : byNumber) {
    int count = 0;
    for (int id : g->second) count += static_cast<int>(Find(id)->childIndexList.size());
    linkCount_[g->first] = count;
  }
  for (const auto* g : byNumber) {
    int total = 0;
    for (int id : g->second) {
      NodeData& node = nodes_[byId_[id]];
      // A node's link index is the number of links from the nodes before it in its group: child
      // counts 2, 0, 3 give indexes 0, 2, 2.
      node.SetLinkIndex(total);
      total += static_cast<int>(node.childIndexList.size());
      for (int child : node.childIndexList) {
        // Uses find because operator[] would add an entry for a child id that has no node. The
        // parent count later decides into how many ports the child's side is split.
        auto it = byId_.find(child);
        if (it != byId_.end()) nodes_[it->second].AddParentCount();
      }
    }
  }
  // Width is the number of groups and height the size of the largest one, whatever the
  // orientation; UpdateCanvasSize swaps them for a vertical view.
  nodeWidth_ = static_cast<int>(groups_.size());
  nodeHeight_ = 0;
  for (const auto& g : groups_) nodeHeight_ = std::max(nodeHeight_, static_cast<int>(g.second.size()));
  UpdateCanvasSize();
}

void GraphLayout::UpdateCanvasSize() {
  const int columns = config_.IsHorizon ? nodeWidth_ : nodeHeight_;
  const int rows = config_.IsHorizon ? nodeHeight_ : nodeWidth_;
  // There is one gap fewer than there are nodes. Three groups of at most two nodes, horizontal and
  // at the defaults, give 250 * 2 + 300 * 3 = 1400 by 300 * 1 + 300 * 2 = 900.
  canvasSize_ = {config_.UnitMarginWidth * (columns - 1) + config_.UnitWidth * columns + 2 * config_.CanvasMarginWidth,
                 config_.UnitMarginHeight * (rows - 1) + config_.UnitHeight * rows + 2 * config_.CanvasMarginHeight};
}

// ---- Placing ----

const NodeGeometry* GraphLayout::Geometry(int id) const {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : &it->second;
}
NodeGeometry* GraphLayout::Geometry(int id) {
  auto it = views_.find(id);
  return it == views_.end() ? nullptr : &it->second;
}

NodeGeometry& GraphLayout::ViewFor(const NodeData& data, bool& made) {
  // Creates the view on first use and otherwise returns the existing one. References into a
  // std::map stay valid when other entries are added, so the caller can hold the result.
  auto [it, inserted] = views_.try_emplace(data.index);
  made = inserted;
  if (inserted) {
    it->second.size = {config_.UnitWidth, config_.UnitHeight};
    viewOrder_.push_back(data.index);
  }
  return it->second;
}

void GraphLayout::PlaceNodes(Align align) {
  if (align != Align::Top && align != Align::Center && align != Align::Bottom) return;
  const Configuration& c = config_;
  const float stepX = c.UnitWidth + c.UnitMarginWidth, stepY = c.UnitHeight + c.UnitMarginHeight;
  const float W = canvasSize_.x, H = canvasSize_.y;
  int k = 0;
  for (const auto& [number, ids] : groups_) {
    const float n = static_cast<float>(ids.size());
    float x = 0, y = 0;
    if (c.IsHorizon) {
      // Column centres spread around the canvas centre: with W = 1400 and the defaults, groups 0,
      // 1 and 2 get x = -550, 0 and 550.
      x = c.UnitWidth / 2 - W / 2 + c.CanvasMarginWidth + stepX * k;
      // This is the place of the group's first node; the loop below steps down from it. With H =
      // 900 and two nodes, Top starts at 300 and the second lands at -300. Bottom starts high
      // enough for the last node to land on the bottom row, so a single node sits at -300.
      if (align == Align::Top) y = H / 2 - c.UnitHeight / 2 - c.CanvasMarginHeight;
      else if (align == Align::Center) y = stepY * (n - 1) / 2;
      else y = c.UnitHeight / 2 - H / 2 + c.CanvasMarginHeight + stepY * (n - 1);
    } else {
      y = H / 2 - c.UnitHeight / 2 - c.CanvasMarginHeight - stepY * k;
      if (align == Align::Top) x = c.UnitWidth / 2 - W / 2 + c.CanvasMarginWidth;
      else if (align == Align::Center) x = -stepX * (n - 1) / 2;
      else x = W / 2 - c.UnitWidth / 2 - c.CanvasMarginWidth - stepX * (n - 1);
    }
    for (int id : ids) {
      const NodeData& data = *Find(id);
      bool made = false;
      NodeGeometry& view = ViewFor(data, made);
      // Init has to precede the placement, which reads the data's offset and the size.
      if (made || align == Align::Top) view.Init(data);
      if (align == Align::Top && c.EnableNodeAlign) {
        // Center moves a node by one third of the inner canvas and Right by two thirds, so 300 or
        // 600 for a height of 900. The shift stays in the running position, so later nodes of the
        // group move along with it.
        const int shift = data.align == Align::Center ? 1 : data.align == Align::Right ? 2 : 0;
        if (c.IsHorizon) y -= shift * (H - 2 * c.CanvasMarginHeight) / 3;
        else x += shift * (W - 2 * c.CanvasMarginWidth) / 3;
      }
      view.SetAnchoredPosition(x, y);
      if (c.IsHorizon) y -= stepY;
      else x += stepX;
    }
    ++k;
  }
}

// ---- Links ----

void GraphLayout::OrderLinks(const std::function<void(const LinkOrder&)>& link) {
  const Configuration& c = config_;
  const bool horizon = c.IsHorizon;
  // Up means a larger cross coordinate: higher in a horizontal view, but further right in a
  // vertical one.
  enum Side { Up, Down, Level };
  // The side of a link on the cross axis, from the parent's out-point to the child's in-point.
  auto sideOf = [&](const NodeGeometry& parent, const NodeGeometry& child) {
    float from = horizon ? parent.linkPoints[1].y : parent.linkPoints[2].x;
    float to = horizon ? child.linkPoints[3].y : child.linkPoints[0].x;
    return to > from ? Up : to < from ? Down : Level;
  };
  for (const auto& [number, ids] : groups_) {
    struct Edge {
      int parent, child, position, siblings;
      Side side;
    };
    // The links are collected before any is handed out, since the lane spacing depends on the
    // totals of the whole group.
    std::vector<Edge> edges;
    int U = 0, D = 0;
    for (int id : ids) {
      const NodeData& data = *Find(id);
      const NodeGeometry* pv = Geometry(id);
      if (!pv) continue;
      const int siblings = static_cast<int>(data.childIndexList.size());
      for (int i = 0; i < siblings; ++i) {
        const NodeGeometry* cv = Geometry(data.childIndexList[i]);
        if (!cv) continue;
        Side side = sideOf(*pv, *cv);
        if (side == Up) ++U;
        if (side == Down) ++D;
        edges.push_back({id, data.childIndexList[i], i, siblings, side});
      }
    }
    // Level links take up lanes too, so they are added to a side that is in use. If all links of a
    // group are level, both counts stay 0.
    for (const Edge& e : edges) {
      if (e.side != Level) continue;
      if (horizon) {
        if (e.position == 0 && D >= 1) ++D;
        else if (U > 0 || D > 0) ++U;
      } else {
        if (e.position == 0 && U >= 1) ++U;
        else if (U > 0 || D > 0) ++D;
      }
    }
    const float gap = horizon ? c.UnitMarginWidth : c.UnitMarginHeight;
    // Divides the gap into evenly spaced lanes: a gap of 250 with four up links gives a spacing of
    // 50 and turns at 50, 100, 150 and 200.
    const float mu = gap / (U + 1), md = gap / (D + 1);
    // In a horizontal view later up links turn farther from the parent and later down links
    // nearer. In a top-down stack this lets a lower parent's rising line pass beyond the first run
    // of the links above it. A vertical view counts the other way round.
    int up = horizon ? 0 : U - 1;
    int down = horizon ? D - 1 : 0;
    const int upStep = horizon ? 1 : -1, downStep = horizon ? -1 : 1;
    float lastLevelMargin = 0;
    for (const Edge& e : edges) {
      LinkOrder order{e.parent, e.child, e.position, 0, 0};
      auto asUp = [&] {
        order.orderIndex = up;
        order.orderMargin = mu;
        up += upStep;
      };
      auto asDown = [&] {
        order.orderIndex = down;
        order.orderMargin = md;
        down += downStep;
      };
      auto asSingle = [&] {
        order.orderIndex = 0;
        order.orderMargin = lastLevelMargin;
        engine::LogInfo(">> One Parent - One Child");
      };
      if (e.side == Up) {
        asUp();
      } else if (e.side == Down) {
        asDown();
      } else {
        const bool first = e.position == 0, last = e.position == e.siblings - 1;
        // Among several siblings, a level first child goes down and the rest up in a horizontal
        // view; a vertical view does the reverse.
        if (e.siblings > 1) {
          if (horizon) first ? asDown() : asUp();
          else if (last) asDown();
          else if (first) asUp();
          else asDown();
        } else if (U > 1) {
          // An only child takes a lane when its side counts at least two links. For example, one
          // up link plus this level one makes U = 2, so both get up lanes spaced 250 / 3 apart.
          asUp();
        } else if (horizon) {
          D < 2 ? asSingle() : asDown();
        } else {
          D > 1 ? asDown() : asSingle();
        }
        lastLevelMargin = order.orderMargin;
      }
      if (c.LinkLineType == LinkLineType::Bent || c.LinkLineType == LinkLineType::Straight) {
        link(order);
        // Must follow the callback, because ComputeLink reads the index as this link's own port on
        // the child. The child has a view, as links without one were left out above.
        Geometry(e.child)->AddInputLinkIndex();
      }
    }
  }
}

void GraphLayout::Draw(Align align) {
  // Placing first also restarts the port counters of the placed nodes.
  PlaceNodes(align);
  links_.clear();
  shapes_.clear();
  OrderLinks([&](const LinkOrder& order) {
    // Both lists grow together, so a link and its shape share the same index.
    links_.push_back(order);
    shapes_.push_back(ComputeLink(*Geometry(order.parent), *Geometry(order.child), order.parentLinkIndex,
                                  order.orderIndex, order.orderMargin, config_));
  });
}

// ---- Link geometry ----

LinkShape ComputeLink(const NodeGeometry& parent, const NodeGeometry& child, int parentLinkIndex, int orderIndex,
                      float orderMargin, const Configuration& c, bool skin, std::optional<LinkLineType> lineType) {
  const bool horizon = c.IsHorizon;
  const LinkLineType type = lineType.value_or(c.LinkLineType);
  LinkShape shape;
  Vector2 start = parent.linkPoints[horizon ? 1 : 2];
  Vector2 end = child.linkPoints[horizon ? 3 : 0];
  // A positive offset pulls both ends into their nodes, making the link longer by twice the
  // offset.
  if (horizon) {
    start.x -= c.OffsetPointPos;
    end.x += c.OffsetPointPos;
  } else {
    start.y += c.OffsetPointPos;
    end.y -= c.OffsetPointPos;
  }
  if (type == LinkLineType::Straight && c.EndPointPosType == EndPointPosType::Center) end = child.anchoredPosition;

  const int parentChildren = parent.data ? static_cast<int>(parent.data->childIndexList.size()) : 0;
  const int childParents = child.data ? child.data->parentCount : 0;
  const float parentCross = horizon ? parent.size.y : parent.size.x;
  const float childCross = horizon ? child.size.y : child.size.x;
  float parentPortMargin = 0;
  if (c.IsParentMuliPort) {
    // Ports divide the side evenly: a side of 300 with two children has ports at 100 and 200. With
    // a single port it sits in the middle.
    parentPortMargin = parentCross / (parentChildren + 1);
  } else {
    parentPortMargin = parentCross / 2;
    parentLinkIndex = 0;
  }
  int inputIndex = 0;
  float inputMargin = 0, inputOffset = 0;
  if (c.IsChildMuliPort) {
    inputIndex = child.inputLinkIndex;
    inputMargin = childCross / (childParents + 1);
    // Distance of the port from the child's centre: with a side of 300 and two parents, the first
    // link enters at +50 and the second at -50.
    inputOffset = childCross / 2 - inputMargin * (child.inputLinkIndex + 1);
  } else {
    inputMargin = childCross / 2;
    // With single ports at both ends the lanes are dropped, and every link turns at the same
    // distance.
    if (!c.IsParentMuliPort) {
      orderIndex = 0;
      orderMargin = (horizon ? c.UnitMarginHeight : c.UnitMarginWidth) / 2;
    }
  }
  const bool oneToOne = parentChildren == 1 && childParents == 1;

  if (type == LinkLineType::Straight) {
    if (skin) {
      if (horizon) start.x -= 20;
      else start.y += 20;
    }
    shape.straight = true;
    shape.start = start;
    shape.end = end;
    shape.midpoint = (start + end) / 2;
    const Vector2 d = end - start;
    shape.viewSize = {std::fabs(d.x), std::fabs(d.y)};
    // The factor turns radians into degrees; a difference of (100, 100) gives a length of about
    // 141.4 and an angle of 45.
    shape.lines.push_back({LinkLine::Dir::Angled, {0, 0}, d.Length(), std::atan2(d.y, d.x) * 57.29578f});
    return shape;
  }

  shape.start = start;
  shape.end = end;
  shape.midpoint = (start + end) / 2;
  const float L = horizon ? std::fabs(end.x - start.x) : std::fabs(end.y - start.y);
  const float a = (end.y - start.y) / 2, b = (end.x - start.x) / 2;
  // B is the distance from the start to the turn, and P the distance of the port from the parent's
  // top edge, or from its left edge in a vertical view.
  const float B = (orderIndex + 1) * orderMargin;
  const float P = (parentLinkIndex + 1) * parentPortMargin;
  using Dir = LinkLine::Dir;
  if (horizon) {
    // Heights are relative to the link's midpoint, where the parent's centre lies at -a and the
    // child's at +a.
    const float py = parent.size.y / 2 - a - P;
    const float cy = a + inputOffset;
    if (start.y == end.y && oneToOne) {
      shape.lines.push_back({Dir::Horizontal, {0, py}, L, 0});
      return shape;
    }
    // First run, second run, then the piece joining them at x = B - L / 2. With L = 250 and B =
    // 125 the runs cover -125 to 0 and 0 to 125, and the joining piece stands at 0.
    shape.lines.push_back({Dir::Horizontal, {(B - L) / 2, py}, B, 0});
    shape.lines.push_back({Dir::Horizontal, {B / 2, cy}, L - B, 0});
    shape.lines.push_back({Dir::Vertical, {B - L / 2, (py + cy) / 2}, std::fabs(cy - py), 0});
    // At equal heights the joining piece has no length, so there is no corner to cover. A rising
    // link uses pieces 0 and 3, a falling one 2 and 1.
    if (py != cy) {
      shape.joints.push_back({py < cy ? 0 : 2, {B - L / 2, py}});
      shape.joints.push_back({py < cy ? 3 : 1, {B - L / 2, cy}});
    }
  } else {
    const float px = P - parent.size.x / 2 - b;
    const float cx = b - child.size.x / 2 + (inputIndex + 1) * inputMargin;
    if (start.x == end.x && oneToOne) {
      shape.lines.push_back({Dir::Vertical, {P + b - parent.size.x / 2, 0}, L, 0});
      return shape;
    }
    // The same three pieces running downward: with L = 300 and B = 100 the first covers 150 to 50,
    // the second 50 to -150, and the cross piece lies at y = 50.
    shape.lines.push_back({Dir::Vertical, {px, (L - B) / 2}, B, 0});
    shape.lines.push_back({Dir::Vertical, {cx, -B / 2}, L - B, 0});
    shape.lines.push_back({Dir::Horizontal, {(px + cx) / 2, L / 2 - B}, std::fabs(cx - px), 0});
    if (px != cx) {
      shape.joints.push_back({px < cx ? 1 : 0, {px, L / 2 - B}});
      shape.joints.push_back({px < cx ? 2 : 3, {cx, L / 2 - B}});
    }
  }
  return shape;
}

}  // namespace Timeline3
