#pragma once
// The on-screen view of one graph node: its label, size and place, copied from the layout's numbers.
#include <string>

#include "engine/scene/Component.h"
#include "engine/ui/PointerEvents.h"
#include "timeline/graph/GraphLayout.h"

namespace engine {
class Text;
template <class T>
class FieldTable;
}  // namespace engine

namespace Timeline3 {

class Node : public engine::Component, public engine::IPointerClickHandler {
 public:
  engine::Text* label = nullptr;

  // Binds the view to its numbers in the layout (which outlive it while the layout holds the node); sets the
  // label to "Node {group} - {id}" and the view's size.
  void Init(NodeGeometry& geometry);
  // Copies the laid-out place and size onto the view (the layout has already placed the numbers).
  void Sync();
  void AddInputLinkIndex() { if (geometry_) geometry_->AddInputLinkIndex(); }

  const NodeGeometry& Geometry() const { return *geometry_; }
  bool HasGeometry() const { return geometry_ != nullptr; }
  engine::Vector2 anchoredPosition() const { return geometry_ ? geometry_->anchoredPosition : engine::Vector2{}; }
  int inputLinkIndex() const { return geometry_ ? geometry_->inputLinkIndex : 0; }
  const NodeData* data() const { return geometry_ ? geometry_->data : nullptr; }
  std::string Label() const;

  void OnPointerClick(engine::PointerEventData& event) override;

  static void DeclareFields(engine::FieldTable<Node>& table);

 private:
  NodeGeometry* geometry_ = nullptr;
};

// Places a view at a layout position (canvas centre origin, y up) inside its parent's rect.
void PlaceAtCentre(engine::RectTransform& t, engine::Vector2 position, engine::Vector2 size);

}  // namespace Timeline3
