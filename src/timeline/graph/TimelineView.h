#pragma once
// The graph view: lays out the nodes of a node file (or of a graph handed over in code) in depth groups and
// draws node views and link views from their templates. It never initialises itself: Build does, once.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "timeline/graph/GraphLayout.h"

namespace engine {
class GameObject;
class ObjectPool;
class Template;
template <class T>
class FieldTable;
}  // namespace engine

namespace Timeline3 {

class Node;
class Link;

class TimelineView : public engine::Component {
 public:
  TimelineView();
  ~TimelineView() override;

  std::string nodeDataFile;  // resource path of the node file
  // Templates: a node view carries a Node, a link view a Link (or SkinLink). Plain ones made in code serve
  // when none is set.
  std::shared_ptr<const engine::Template> nodePrefab;
  std::shared_ptr<const engine::Template> linkPrefab;
  // Called for every link view before it is set up (a caller's own colours and shapes).
  std::function<void(Link&, const LinkOrder&)> linkStyle;

  // Loads the node file, groups and draws with the configuration's stacking.
  void Build(const Configuration& config);
  // The same with nodes made in code.
  void Build(const Configuration& config, std::vector<NodeData> nodes, GraphLayout::Depth depth);

  void OnClickHorizonAlign();
  void OnClickVerticalAlign();
  void OnClickTopAlign();
  void OnClickCenterAlign();
  void OnClickBottomAlign();

  float DefaultUnitWidth() const { return layout_.Config().UnitWidth; }
  float DefaultUnitHeight() const { return layout_.Config().UnitHeight; }
  float UnitMargineWidth() const { return layout_.Config().UnitMarginWidth; }
  float UnitMargineHeight() const { return layout_.Config().UnitMarginHeight; }
  Align viewAlign() const { return layout_.Config().ViewAlign; }
  bool isHorizon() const { return layout_.Config().IsHorizon; }
  LinkLineType linkLineType() const { return layout_.Config().LinkLineType; }
  bool isParentMuliPort() const { return layout_.Config().IsParentMuliPort; }
  bool isChildMuliPort() const { return layout_.Config().IsChildMuliPort; }

  const GraphLayout& Layout() const { return layout_; }
  Node* NodeView(int id) const;
  const std::vector<Node*>& NodeViews() const { return nodeContainer_; }
  const std::vector<Link*>& LinkViews() const { return linkContainer_; }
  bool Built() const { return built_; }

  static void DeclareFields(engine::FieldTable<TimelineView>& table);

 private:
  void DoInit(std::vector<NodeData> nodes, GraphLayout::Depth depth);
  std::vector<NodeData> DoLoadNodeData();
  void DoResize();
  void DoDrawNode(Align align);
  void DoDrawLink();
  void MakePools();

  GraphLayout layout_;
  std::unique_ptr<engine::ObjectPool> nodePool_;
  std::unique_ptr<engine::ObjectPool> linkPool_;
  std::vector<Node*> nodeContainer_;
  std::map<int, Node*> nodeById_;
  std::vector<Link*> linkContainer_;
  bool built_ = false;
};

// The plain templates: a dark card with a centred label, and a link of plain lines.
std::shared_ptr<const engine::Template> PlainNodeTemplate();
std::shared_ptr<const engine::Template> PlainLinkTemplate();

}  // namespace Timeline3
