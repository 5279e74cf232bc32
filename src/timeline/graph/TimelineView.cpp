/*
 * Draws a laid-out graph with pooled node and link views. Both Build overloads store the
 * configuration and go through DoInit, which makes the pools, loads the layout, sizes the canvas
 * and draws. Drawing places the nodes, creates or refreshes their views and then replaces the
 * links, which need both end views to exist. The click handlers change the configuration and draw
 * again, keeping the node views.
 */
#include "timeline/graph/TimelineView.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/scene/Resources.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "timeline/graph/Link.h"
#include "timeline/graph/Node.h"

namespace Timeline3 {

// Defined here and not in the header, because the unique_ptr members need the full ObjectPool
// type, which the header only declares.
TimelineView::TimelineView() = default;
TimelineView::~TimelineView() = default;

std::shared_ptr<const engine::Template> PlainNodeTemplate() {
  return std::make_shared<engine::FunctionTemplate>([](engine::GameObject* parent) {
    auto* o = engine::GameObject::Create("Node", parent);
    o->AddComponent<engine::Image>()->SetColor({0x1C / 255.0f, 0x24 / 255.0f, 0x40 / 255.0f, 1});
    auto* text = engine::GameObject::Create("Label", o);
    text->Transform().SetAnchors({0, 0}, {1, 1});
    text->Transform().SetSizeDelta({-16, -8});
    auto* label = text->AddComponent<engine::Text>();
    label->SetFontName("NotoSansKR-Medium");
    label->SetFontSize(30);
    label->SetColor({0xE8 / 255.0f, 0xEC / 255.0f, 0xF8 / 255.0f, 1});
    label->SetAlignment(engine::TextAnchor::MiddleCenter);
    label->SetRaycastTarget(false);
    o->AddComponent<Node>()->label = label;
    return o;
  });
}

std::shared_ptr<const engine::Template> PlainLinkTemplate() {
  return std::make_shared<engine::FunctionTemplate>([](engine::GameObject* parent) {
    auto* o = engine::GameObject::Create("Link", parent);
    o->AddComponent<Link>();
    return o;
  });
}

void TimelineView::MakePools() {
  // The pools are made once, so templates set after the first build have no effect.
  if (nodePool_) return;
  if (!nodePrefab) nodePrefab = PlainNodeTemplate();
  if (!linkPrefab) linkPrefab = PlainLinkTemplate();
  nodePool_ = std::make_unique<engine::ObjectPool>(nodePrefab, "NodePool");
  linkPool_ = std::make_unique<engine::ObjectPool>(linkPrefab, "LinkPool");
  nodePool_->Prewarm(10);
  linkPool_->Prewarm(10);
}

void TimelineView::Build(const Configuration& config) {
  // Has to come before the nodes are loaded, since the parser takes the unit size for nodes
  // without a usable one from this configuration.
  layout_.SetConfig(config);
  DoInit(DoLoadNodeData(), GraphLayout::Depth::FirstPath);
}

void TimelineView::Build(const Configuration& config, std::vector<NodeData> nodes, GraphLayout::Depth depth) {
  layout_.SetConfig(config);
  DoInit(std::move(nodes), depth);
}

std::vector<NodeData> TimelineView::DoLoadNodeData() {
  // No path gives an empty graph without a message; a path that cannot be loaded is logged and
  // gives an empty graph too.
  if (nodeDataFile.empty()) return {};
  auto text = engine::Resources::LoadText(nodeDataFile);
  if (!text) {
    engine::LogError("Timeline3: node file \"" + nodeDataFile + "\" is none !!");
    return {};
  }
  return ParseNodeFile(*text, layout_.Config());
}

void TimelineView::DoInit(std::vector<NodeData> nodes, GraphLayout::Depth depth) {
  if (built_) {
    engine::LogWarning("Timeline3: the view is built once; Build again is ignored");
    return;
  }
  built_ = true;
  MakePools();
  // The nodes go into the layout before the resize and the drawing, which both read their numbers
  // from it.
  layout_.Load(std::move(nodes), depth);
  DoResize();
  DoDrawNode(layout_.Config().ViewAlign);
}

void TimelineView::DoResize() {
  Transform().SetSizeDelta(layout_.CanvasSize());
}

Node* TimelineView::NodeView(int id) const {
  auto it = nodeById_.find(id);
  return it == nodeById_.end() ? nullptr : it->second;
}

void TimelineView::DoDrawNode(Align align) {
  layout_.PlaceNodes(align);
  for (int id : layout_.ViewOrder()) {
    NodeGeometry* g = layout_.Geometry(id);
    Node* view = NodeView(id);
    // The first drawing spawns a view per id. Later ones find it in nodeById_ and set it up again
    // from the geometry for Top, or just sync it for the other alignments.
    if (!view) {
      engine::GameObject* o = nodePool_->Spawn(Owner());
      view = o ? o->GetComponent<Node>() : nullptr;
      if (!view) {
        engine::LogError("Timeline3: the node template has no Node component");
        // The id is left without a view, and DoDrawLink then leaves out the links that touch it.
        continue;
      }
      o->Transform().SetLocalScale({1, 1});
      nodeContainer_.push_back(view);
      nodeById_[id] = view;
      view->Init(*g);
    } else if (align == Align::Top) {
      view->Init(*g);
    } else {
      view->Sync();
    }
  }
  DoDrawLink();
}

void TimelineView::DoDrawLink() {
  // The old links go back to the pool first, so the spawns below can take them again.
  for (Link* link : linkContainer_) link->Release();
  linkContainer_.clear();
  layout_.OrderLinks([&](const LinkOrder& order) {
    Node* parent = NodeView(order.parent);
    Node* child = NodeView(order.child);
    if (!parent || !child) return;
    engine::GameObject* o = linkPool_->Spawn(Owner());
    Link* link = o ? o->GetComponent<Link>() : nullptr;
    if (!link) {
      engine::LogError("Timeline3: the link template has no Link component");
      return;
    }
    o->Transform().SetLocalScale({1, 1});
    // Puts the link before the cards among its siblings, so the cards are drawn over the lines.
    o->SetAsFirstSibling();
    engine::ObjectPool* pool = linkPool_.get();
    // Captures the pool pointer by value. It stays valid as long as the view lives, since
    // MakePools does not replace the pool.
    link->SetReleaser([pool](engine::GameObject* g) { pool->Despawn(g); });
    // Runs before Init so that the line type and colour are already chosen when the link is set
    // up.
    if (linkStyle) linkStyle(*link, order);
    link->Init(parent, child, order.parentLinkIndex, order.orderIndex, order.orderMargin, layout_.Config());
    linkContainer_.push_back(link);
  });
}

void TimelineView::OnClickHorizonAlign() {
  layout_.MutableConfig().IsHorizon = true;
  // The canvas size depends on the direction, so it is worked out again before DoResize reads it.
  layout_.UpdateCanvasSize();
  DoResize();
  DoDrawNode(layout_.Config().ViewAlign);
}

void TimelineView::OnClickVerticalAlign() {
  layout_.MutableConfig().IsHorizon = false;
  layout_.UpdateCanvasSize();
  DoResize();
  DoDrawNode(layout_.Config().ViewAlign);
}

void TimelineView::OnClickTopAlign() {
  // Stored as well as drawn, so a later change of direction keeps this alignment. The canvas is
  // not resized here.
  layout_.MutableConfig().ViewAlign = Align::Top;
  DoDrawNode(Align::Top);
}
void TimelineView::OnClickCenterAlign() {
  layout_.MutableConfig().ViewAlign = Align::Center;
  DoDrawNode(Align::Center);
}
void TimelineView::OnClickBottomAlign() {
  layout_.MutableConfig().ViewAlign = Align::Bottom;
  DoDrawNode(Align::Bottom);
}

void TimelineView::DeclareFields(engine::FieldTable<TimelineView>& table) {
  table.Field("nodeDataFile", &TimelineView::nodeDataFile);
}

}  // namespace Timeline3
