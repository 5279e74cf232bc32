/*
 * Swaps a placeholder object for the panel its template describes, building the panel under the
 * inactive placeholder, moving it to the placeholder's position and then destroying the
 * placeholder.
 */
#include "shell/DeferredPanel.h"

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/ComponentRegistry.h"
#include "engine/ui/SceneLoader.h"

namespace vask::ui {

void DeferredPanel::DeclareFields(engine::FieldTable<DeferredPanel>& table) {
  table.Field("prefab", &DeferredPanel::prefab);
}

engine::GameObject* DeferredPanel::Build() {
  if (built_ || IsDestroyed()) return nullptr;
  // Set before loading, so a template that fails is not tried again.
  built_ = true;
  engine::GameObject* standIn = Owner();
  std::string error;
  auto tmpl = engine::SceneTemplate::Load(prefab, &error);
  if (!tmpl) {
    engine::LogError("DeferredPanel " + standIn->Name() + ": " + error);
    return nullptr;
  }
  // Built under the stand-in held inactive, so that nothing of it wakes before it has its place.
  const bool active = standIn->ActiveSelf();
  standIn->SetActive(false);
  engine::SceneLoadResult built = tmpl->Build(standIn);
  if (!built.root) {
    engine::LogError("DeferredPanel " + standIn->Name() + ": " + built.error);
    standIn->SetActive(active);
    return nullptr;
  }
  engine::GameObject* panel = built.root;
  panel->SetName(standIn->Name());
  panel->SetActive(false);
  const int index = standIn->SiblingIndex();
  panel->SetParent(standIn->Parent());
  panel->SetSiblingIndex(index);
  panel->SetActive(active);
  engine::Destroy(standIn);
  return panel;
}

}  // namespace vask::ui
