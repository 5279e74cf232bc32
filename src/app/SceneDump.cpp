/*
 * Writes the scene's object tree to a JSON file and finds single objects by path or name. Both
 * jobs walk down recursively from the scene root, parents before children, and these walks neither
 * dump nor match the root itself. The dump flattens the tree into one array in which paths, not
 * nesting, show who belongs to whom.
 */
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/App.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Time.h"
#include "engine/ui/Text.h"

namespace app {

namespace {

void DumpObject(engine::GameObject* object, const std::string& parentPath, nlohmann::json& out) {
  // A top-level object gets no leading slash: "Panel" stays "Panel", and its child "OkButton"
  // becomes "Panel/OkButton".
  std::string path = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
  engine::Rect r = object->Transform().CanvasRect();
  nlohmann::json entry = {
      {"path", path},
      {"name", object->Name()},
      {"active", object->ActiveSelf()},
      {"activeInHierarchy", object->ActiveInHierarchy()},
      {"rect", {r.x, r.y, r.width, r.height}},
  };
  if (!object->Tag().empty()) entry["tag"] = object->Tag();
  if (auto* text = object->GetComponent<engine::Text>()) entry["text"] = text->GetText();
  out.push_back(std::move(entry));
  for (size_t i = 0; i < object->ChildCount(); ++i) DumpObject(object->Child(i), path, out);
}

engine::GameObject* FindByName(engine::GameObject* object, const std::string& name, bool activeOnly) {
  for (size_t i = 0; i < object->ChildCount(); ++i) {
    engine::GameObject* child = object->Child(i);
    // Skips the whole subtree, not just this child.
    if (activeOnly && !child->ActiveInHierarchy()) continue;
    // A destroyed match is passed over, but its children are still searched.
    if (child->Name() == name && !child->IsDestroyed()) return child;
    if (auto* found = FindByName(child, name, activeOnly)) return found;
  }
  return nullptr;
}

}  // namespace

bool DumpScene(const std::string& path) {
  nlohmann::json objects = nlohmann::json::array();
  engine::GameObject* root = engine::Scene::Root();
  for (size_t i = 0; i < root->ChildCount(); ++i) DumpObject(root->Child(i), "", objects);
  nlohmann::json doc = {{"frame", engine::Time::FrameCount()}, {"time", engine::Time::UnscaledNow()},
                        {"objects", std::move(objects)}};
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out << doc.dump(2) << "\n";
  return static_cast<bool>(out);
}

engine::GameObject* FindForScript(const std::string& pathOrName) {
  if (pathOrName.find('/') != std::string::npos) return engine::Scene::Find(pathOrName);
  engine::GameObject* root = engine::Scene::Root();
  // An active object wins over an inactive namesake that comes earlier in the tree; inactive ones
  // are considered last.
  if (auto* active = FindByName(root, pathOrName, true)) return active;
  if (auto* top = engine::Scene::Find(pathOrName)) return top;
  return FindByName(root, pathOrName, false);
}

}  // namespace app
