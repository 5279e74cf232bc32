/*
 * Works out the combined alpha, interactability and raycast blocking for an object by walking from
 * it up through its parents. The three static queries share that walk and differ only in how they
 * fold in each group. Nothing is cached, so a changed group counts from the next query.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"

namespace engine {

namespace {
// Calls fn for every enabled group from `object` upwards until one ignores its parents.
template <class Fn>
void ForGroups(const GameObject* object, Fn&& fn) {
  for (const GameObject* o = object; o; o = o->Parent()) {
    if (!o->HasComponentKind(CanvasGroup::kKind)) continue;
    for (size_t i = 0; i < o->ComponentCount(); ++i) {
      Component* c = o->ComponentAt(i);
      // A disabled or destroyed group is skipped whole, so its ignoreParentGroups does not end the
      // walk either.
      if (!c->IsKind(CanvasGroup::kKind) || !c->Enabled() || c->IsDestroyed()) continue;
      auto& group = static_cast<CanvasGroup&>(*c);
      fn(group);
      if (group.IgnoreParentGroups()) return;
    }
  }
}
}  // namespace

float CanvasGroup::AlphaFor(const GameObject* object) {
  float alpha = 1.0f;
  // Nested groups at 0.5 and 0.5 give 0.25; without a group, alpha stays 1.
  ForGroups(object, [&](const CanvasGroup& g) { alpha *= g.Alpha(); });
  return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject* object) {
  bool on = true;
  ForGroups(object, [&](const CanvasGroup& g) { on = on && g.Interactable(); });
  return on;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject* object) {
  bool on = true;
  ForGroups(object, [&](const CanvasGroup& g) { on = on && g.BlocksRaycasts(); });
  return on;
}

void CanvasGroup::DeclareFields(FieldTable<CanvasGroup>& t) {
  // Bound to the setter so that 1.5 in a file is clamped to 1.
  t.Property("alpha", &CanvasGroup::SetAlpha)
      .Field("interactable", &CanvasGroup::interactable_)
      .Field("blocksRaycasts", &CanvasGroup::blocksRaycasts_)
      .Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups_);
}

}  // namespace engine
