#pragma once
// Group settings for an object and everything under it: alpha multiplies into every graphic below (fading a
// whole panel); interactable off disables the widgets below; blocksRaycasts off lets pointer input pass
// through the whole subtree. ignoreParentGroups stops the groups above from applying.
#include "engine/scene/Component.h"

namespace engine {

class GameObject;
template <class T>
class FieldTable;

class CanvasGroup : public Component {
 public:
  static constexpr ComponentKind kKind = ComponentKind::CanvasGroup;
  CanvasGroup() { MarkKind(kKind); }

  float Alpha() const { return alpha_; }
  void SetAlpha(float alpha) { alpha_ = alpha < 0 ? 0 : (alpha > 1 ? 1 : alpha); }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  bool BlocksRaycasts() const { return blocksRaycasts_; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts_ = on; }
  bool IgnoreParentGroups() const { return ignoreParentGroups_; }
  void SetIgnoreParentGroups(bool on) { ignoreParentGroups_ = on; }

  // What the enabled groups on `object` and above say (up to one that ignores its parents).
  static float AlphaFor(const GameObject* object);
  static bool InteractableFor(const GameObject* object);
  static bool BlocksRaycastsFor(const GameObject* object);

  static void DeclareFields(FieldTable<CanvasGroup>& table);

 private:
  float alpha_ = 1.0f;
  bool interactable_ = true;
  bool blocksRaycasts_ = true;
  bool ignoreParentGroups_ = false;
};

}  // namespace engine
