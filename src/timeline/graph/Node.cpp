/*
 * Shows one node by copying its layout numbers onto a rect. Init binds the geometry, which the
 * view does not own, and Sync repeats the copy after the layout has moved the node.
 */
#include "timeline/graph/Node.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Text.h"

namespace Timeline3 {

void PlaceAtCentre(engine::RectTransform& t, engine::Vector2 position, engine::Vector2 size) {
  t.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  t.SetPivot({0.5f, 0.5f});
  // Layout y points up and screen y down, so (100, 50) becomes (100, -50).
  t.SetAnchoredPosition({position.x, -position.y});
  t.SetSizeDelta(size);
}

void Node::Init(NodeGeometry& geometry) {
  geometry_ = &geometry;
  if (label && geometry.data)
    label->SetText("Node " + std::to_string(geometry.data->groupIndex) + " - " + std::to_string(geometry.data->index));
  Sync();
}

void Node::Sync() {
  // Does nothing until Init has bound a geometry.
  if (geometry_) PlaceAtCentre(Transform(), geometry_->anchoredPosition, geometry_->size);
}

std::string Node::Label() const { return label ? label->GetText() : std::string(); }

void Node::OnPointerClick(engine::PointerEventData&) { engine::LogInfo(Label()); }

void Node::DeclareFields(engine::FieldTable<Node>& table) { table.Field("label", &Node::label); }

}  // namespace Timeline3
