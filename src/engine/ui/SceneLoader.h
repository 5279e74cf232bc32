#pragma once
// Scenes and templates ("prefabs") as JSON files under the resources (Prefabs/, Scenes/); the format is in
// README.md. A bad file is reported with the file, the object path and the field, and nothing of it is left
// in the scene.
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/ObjectPool.h"

namespace engine {

class GameObject;

struct SceneLoadResult {
  GameObject* root = nullptr;  // nullptr on failure
  std::string error;           // "<file>: <object path>: <what>" on failure
};

// A parsed scene file that makes any number of instances. Parsing checks the JSON only; component types,
// fields and references are checked at each instantiation (they depend on what the registry holds then).
class SceneTemplate : public Template {
 public:
  // Parses JSON text; `source` names it in errors. Null (error logged and set) when it is not valid JSON.
  static std::shared_ptr<SceneTemplate> Parse(std::string_view json, std::string source, std::string* error = nullptr);
  // A resource name such as "Prefabs/ChatCellPrefabs/LeftBubble" (".json" optional), under the resources
  // root; refused names and missing files are logged and give null.
  static std::shared_ptr<SceneTemplate> Load(std::string_view resourceName, std::string* error = nullptr);

  ~SceneTemplate() override;

  GameObject* Instantiate(GameObject* parent) const override;
  // Like Instantiate, with the error of a failed build.
  SceneLoadResult Build(GameObject* parent) const;

  const std::string& Source() const { return source_; }

  struct Doc;
  const Doc& Document() const { return *doc_; }

 private:
  SceneTemplate() = default;
  std::string source_;
  std::unique_ptr<Doc> doc_;
};

// Loads a resource file and builds it under `parent` at once (the error is logged too).
SceneLoadResult LoadScene(std::string_view resourceName, GameObject* parent = nullptr);

// Templates loaded by resource name are kept (a template is parsed once however often it is spawned).
std::shared_ptr<SceneTemplate> LoadTemplateCached(std::string_view resourceName);
void ClearTemplateCache();

}  // namespace engine
