/*
 * Draws one link as a set of pooled line images. Init takes back the previous lines, has
 * ComputeLink work out the shape from the two nodes' geometry, places the link at its midpoint and
 * spawns one line per piece. Shape and colour overrides are read during Init, so they have to be
 * set before it; Release clears them.
 */
#include "timeline/graph/Link.h"

#include "engine/scene/GameObject.h"
#include "engine/scene/ObjectPool.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "timeline/graph/Node.h"

namespace Timeline3 {

// Defined here because the header only declares ObjectPool, and unique_ptr needs the full type to
// destroy it.
Link::Link() = default;
Link::~Link() = default;

engine::GameObject* Link::MakeLine(const LinkLine& line) {
  if (!linePool_) {
    linePool_ = std::make_unique<engine::ObjectPool>(
        [](engine::GameObject* parent) {
          auto* o = engine::GameObject::Create("Line", parent);
          // Lines take no pointer hits, so they do not block clicks on what lies behind them.
          o->AddComponent<engine::Image>()->SetRaycastTarget(false);
          return o;
        },
        "LinePool");
    linePool_->Prewarm(1);
  }
  engine::GameObject* o = linePool_->Spawn(Owner());
  if (!o) return nullptr;
  const float t = lineThickness;
  engine::Vector2 size;
  float rotation = 0;
  if (Skinned()) {
    // An upright template is turned from the vertical, a plain one from the horizontal: an angle
    // of 30 becomes 60 here and -30 below.
    size = {t, line.length};
    if (line.dir == LinkLine::Dir::Horizontal) rotation = 90;
    if (line.dir == LinkLine::Dir::Angled) rotation = 90 - line.angle;
  } else {
    size = line.dir == LinkLine::Dir::Vertical ? engine::Vector2{t, line.length} : engine::Vector2{line.length, t};
    if (line.dir == LinkLine::Dir::Angled) rotation = -line.angle;
  }
  PlaceAtCentre(o->Transform(), line.center, size);
  o->Transform().SetRotation(rotation);
  if (auto* image = o->GetComponent<engine::Image>()) image->SetColor(color_.value_or(lineColor));
  lines_.push_back(o);
  return o;
}

void Link::Init(Node* parent, Node* child, int parentLinkIndex, int linkOrderIndex, float linkOrderMargin,
                const Configuration& config) {
  // Lines exist only after MakeLine has built the pool, so the pool is never null inside this
  // loop.
  for (auto* line : lines_) linePool_->Despawn(line);
  lines_.clear();
  if (!parent || !child || !parent->HasGeometry() || !child->HasGeometry()) return;
  shape_ = ComputeLink(parent->Geometry(), child->Geometry(), parentLinkIndex, linkOrderIndex, linkOrderMargin, config,
                       Skinned(), lineType_);
  PlaceAtCentre(Transform(), shape_.midpoint, shape_.straight ? shape_.viewSize : engine::Vector2{0, 0});
  for (const auto& line : shape_.lines) MakeLine(line);
  PlaceJoints(config);
}

void Link::Release() {
  if (linePool_)
    for (auto* line : lines_) linePool_->Despawn(line);
  lines_.clear();
  // The view may be reused for another link, which must not inherit these overrides.
  lineType_.reset();
  color_.reset();
  if (releaser_) releaser_(Owner());
}

void Link::DeclareFields(engine::FieldTable<Link>& table) {
  table.Field("lineColor", &Link::lineColor).Field("lineThickness", &Link::lineThickness);
}

}  // namespace Timeline3
