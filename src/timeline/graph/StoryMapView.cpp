/*
 * Dresses a story graph for the graph view. ShowStoryGraph hands the view its card template and
 * link style, builds it, counts the links that go back and then styles the cards. StyleStoryGraph
 * works on the cards already drawn and takes colours and text afresh from the graph, so it can run
 * again whenever the current row changes. The cards are matched to graph entries by row id.
 */
#include "timeline/graph/StoryMapView.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "timeline/graph/Link.h"
#include "timeline/graph/Node.h"
#include "timeline/graph/TimelineView.h"

namespace Timeline3 {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFC857 gives 255/255 = 1, 200/255 = 0.78 and 87/255
// = 0.34.
constexpr engine::Color Hex(unsigned rgb, float a = 1) {
  return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

struct Look {
  engine::Color edge, fill, text;
};

Look LookOf(StoryNode::Kind kind) {
  switch (kind) {
    case StoryNode::Kind::Choice: return {Hex(0xFFC857), Hex(0x1C2440), Hex(0xFFE3A3)};
    case StoryNode::Kind::Condition: return {Hex(0x8FA8FF), Hex(0x1C2440), Hex(0xE8ECF8)};
    case StoryNode::Kind::Outcome: return {Hex(0x6BE3A4), Hex(0x173A2E), Hex(0xE8ECF8)};
    case StoryNode::Kind::Exit: return {Hex(0xB8C4F0), Hex(0x2E3A63), Hex(0xE8ECF8)};
    case StoryNode::Kind::Message: break;
  }
  return {Hex(0x2E3A63), Hex(0x1C2440), Hex(0xE8ECF8)};
}

}  // namespace

Configuration StoryMapConfig(bool horizontal) {
  return Configuration(440, 110, horizontal ? 140 : 120, horizontal ? 44 : 70, Align::Center, horizontal, true, true,
                       LinkLineType::Bent, 0, EndPointPosType::Out, 60, 60, false);
}

std::shared_ptr<const engine::Template> StoryNodeTemplate() {
  return std::make_shared<engine::FunctionTemplate>([](engine::GameObject* parent) {
    auto* o = engine::GameObject::Create("Row", parent);
    o->AddComponent<engine::Image>()->SetColor(Hex(0x2E3A63));
    auto* fill = engine::GameObject::Create("Fill", o);
    fill->Transform().SetAnchors({0, 0}, {1, 1});
    // Stretched over the card but 8 units smaller both ways, so the card's own image shows around
    // it as the edge.
    fill->Transform().SetSizeDelta({-8, -8});
    fill->AddComponent<engine::Image>()->SetColor(Hex(0x1C2440));
    auto* text = engine::GameObject::Create("Label", o);
    text->Transform().SetAnchors({0, 0}, {1, 1});
    text->Transform().SetSizeDelta({-24, -12});
    auto* label = text->AddComponent<engine::Text>();
    label->SetFontName("NotoSansKR-Medium");
    label->SetFontSize(26);
    label->SetLineSpacing(1.15f);
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    // Row text may hold markup characters; with rich text off they are drawn as written.
    label->SetRichText(false);
    label->SetRaycastTarget(false);
    o->AddComponent<Node>()->label = label;
    return o;
  });
}

void StyleStoryGraph(TimelineView& view, const StoryGraph& graph, int currentRow, StoryMapStats* counted) {
  StoryMapStats stats;
  for (Node* node : view.NodeViews()) {
    const NodeData* data = node->data();
    if (!data) continue;
    auto it = graph.info.find(data->index);
    if (it == graph.info.end()) continue;
    const StoryNode& info = it->second;
    // Starts from the kind's look and the stored label on every call, which removes the light and
    // the "> " from the row that was current before.
    Look look = LookOf(info.kind);
    std::string label = info.label;
    const bool unreached = view.Layout().Unreached(data->index);
    if (info.kind == StoryNode::Kind::Exit) {
      ++stats.exits;
    } else {
      ++stats.rows;
    }
    if (unreached) {
      ++stats.unreached;
      look.edge = Hex(0xFF6B6B);
      look.fill = Hex(0x3A1C28);
      label = "[unreached] " + label;
    }
    // Comes after the unreached marking so that its colours win. A current row that is also
    // unreached reads "> [unreached] " and then its label, on the lit colours.
    if (data->index == currentRow) {
      look.edge = Hex(0xFFC857);
      look.fill = Hex(0x5A4620);
      label = "> " + label;
    }
    if (auto* edge = node->Owner()->GetComponent<engine::Image>()) edge->SetColor(look.edge);
    // The child is found by the name StoryNodeTemplate gives it, so the two must change together.
    if (auto* fill = node->Owner()->Find("Fill")) fill->GetComponent<engine::Image>()->SetColor(look.fill);
    if (node->label) {
      node->label->SetText(label);
      node->label->SetColor(look.text);
    }
  }
  // Copies field by field to leave backLinks alone, which ShowStoryGraph has already counted in
  // the same struct.
  if (counted) {
    counted->rows = stats.rows;
    counted->unreached = stats.unreached;
    counted->exits = stats.exits;
  }
}

StoryMapStats ShowStoryGraph(TimelineView& view, const StoryGraph& graph, bool horizontal, int currentRow) {
  StoryMapStats stats;
  // Must be set before Build, which makes the node pool from the template held at that moment.
  view.nodePrefab = StoryNodeTemplate();
  // Links whose child lies in the parent's group or an earlier one go back (loops): drawn straight and pale.
  view.linkStyle = [&view](Link& link, const LinkOrder& order) {
    // Runs while the view draws, when the groups are known. A parent in group 5 with a child in
    // group 3 is a link back, and so is a row that leads to itself.
    const NodeData* parent = view.Layout().Find(order.parent);
    const NodeData* child = view.Layout().Find(order.child);
    if (parent && child && child->groupIndex <= parent->groupIndex) {
      link.SetLineType(LinkLineType::Straight);
      link.SetColor(Hex(0xB8C4F0, 0.55f));
    } else if (view.Layout().Unreached(order.parent)) {
      link.SetColor(Hex(0xFF6B6B, 0.8f));
    }
  };
  view.Build(StoryMapConfig(horizontal), graph.nodes, GraphLayout::Depth::BreadthFirst);
  // The same group test as in the link style, here over the child lists the layout holds.
  for (const NodeData& node : view.Layout().Nodes())
    for (int id : node.childIndexList)
      if (const NodeData* child = view.Layout().Find(id); child && child->groupIndex <= node.groupIndex) ++stats.backLinks;
  StyleStoryGraph(view, graph, currentRow, &stats);
  return stats;
}

}  // namespace Timeline3
