#pragma once
// A link view of plain lines: horizontal lines are (length x thickness), vertical ones (thickness x
// length), a straight link one turned line. Lines come from a pool of the line template.
#include <memory>
#include <optional>

#include "engine/scene/Component.h"
#include "engine/scene/Math.h"
#include "timeline/graph/GraphLayout.h"
#include "timeline/graph/ILink.h"

namespace engine {
class GameObject;
class ObjectPool;
template <class T>
class FieldTable;
}  // namespace engine

namespace Timeline3 {

class Link : public engine::Component, public ILink {
 public:
  Link();
  ~Link() override;

  engine::Color lineColor{0x8F / 255.0f, 0xA8 / 255.0f, 1.0f, 1.0f};
  float lineThickness = 5;  // the line template's height

  // This link only: another shape than the configuration's, another colour.
  void SetLineType(std::optional<LinkLineType> type) { lineType_ = type; }
  void SetColor(const engine::Color& color) { color_ = color; }

  void Init(Node* parent, Node* child, int parentLinkIndex, int linkOrderIndex, float linkOrderMargin,
            const Configuration& config) override;
  // Returns every line to the pool and the link view to its own pool (when it came from one).
  void Release() override;
  void SetReleaser(std::function<void(engine::GameObject*)> releaser) { releaser_ = std::move(releaser); }

  const LinkShape& Shape() const { return shape_; }

  static void DeclareFields(engine::FieldTable<Link>& table);

 protected:
  // Whether lines stand upright in the template (the skinned look) and are turned into place.
  virtual bool Skinned() const { return false; }
  virtual void PlaceJoints(const Configuration&) {}
  engine::GameObject* MakeLine(const LinkLine& line);

  LinkShape shape_;
  std::optional<engine::Color> color_;

 private:
  std::unique_ptr<engine::ObjectPool> linePool_;
  std::vector<engine::GameObject*> lines_;
  std::optional<LinkLineType> lineType_;
  std::function<void(engine::GameObject*)> releaser_;
};

}  // namespace Timeline3
