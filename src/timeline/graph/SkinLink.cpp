/*
 * Shows the corner pieces a link's shape calls for, keeping one object per piece number and
 * reusing it from one placement to the next.
 */
#include "timeline/graph/SkinLink.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/Image.h"
#include "timeline/graph/Node.h"

namespace Timeline3 {

void SkinLink::PlaceJoints(const Configuration&) {
  for (auto* j : joints_)
    if (j) j->SetActive(false);
  // Joints with the same piece number share one object, so the last of them in the list decides
  // where it sits.
  for (const auto& [piece, at] : shape_.joints) {
    if (piece < 0 || piece > 3) continue;
    // Made on first use and kept when hidden, so later placements just move and recolour it.
    if (!joints_[piece]) {
      joints_[piece] = engine::GameObject::Create("Joint" + std::to_string(piece), Owner());
      joints_[piece]->AddComponent<engine::Image>()->SetRaycastTarget(false);
    }
    engine::GameObject* j = joints_[piece];
    j->SetActive(true);
    j->SetAsLastSibling();
    PlaceAtCentre(j->Transform(), at, {lineThickness * 2, lineThickness * 2});
    j->GetComponent<engine::Image>()->SetColor(color_.value_or(jointColor));
  }
}

void SkinLink::Release() {
  for (auto* j : joints_)
    if (j) j->SetActive(false);
  Link::Release();
}

void SkinLink::DeclareFields(engine::FieldTable<SkinLink>& table) {
  table.Inherit<Link>().Field("jointColor", &SkinLink::jointColor);
}

}  // namespace Timeline3
