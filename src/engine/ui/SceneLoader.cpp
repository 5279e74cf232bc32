/*
 * Turns JSON scene files into trees of game objects. Parsing gives a SceneTemplate, which can be
 * built many times; each build has its own Builder, which creates objects from the root down and
 * reads their components while the root is detached and inactive. References between objects wait
 * in ctx.deferred until the tree is complete; BuildRoot then binds them, attaches the root and
 * sets its active state. An error on the way destroys the partial tree and yields a null root.
 */
#include "engine/ui/SceneLoader.h"

#include <map>
#include <mutex>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/ui/ComponentRegistry.h"

namespace engine {

struct SceneTemplate::Doc {
  nlohmann::json json;
};

namespace {

constexpr int kMaxNesting = 16;

// State for one build of one file. A nested prefab gets a Builder of its own, with its own error
// and deferred references; only the depth is handed on.
struct Builder {
  const std::string& source;
  LoadContext ctx;
  std::string error;
  int depth = 0;

  // Keeps only the first error, so a caller that fails in turn cannot hide the cause. Returns
  // false so that a reader can return the call directly.
  bool Fail(const std::string& path, const std::string& what) {
    if (error.empty()) error = Format("{0}: {1}: {2}", source, path, what);
    return false;
  }

  bool ReadRect(const nlohmann::json& j, RectTransform& t, const std::string& path) {
    if (!j.is_object()) return Fail(path, "\"rect\" must be an object");
    using VectorSetter = void (RectTransform::*)(Vector2);
    static const std::pair<const char*, VectorSetter> kVectors[] = {
        {"anchorMin", &RectTransform::SetAnchorMin}, {"anchorMax", &RectTransform::SetAnchorMax},
        {"pivot", &RectTransform::SetPivot},         {"position", &RectTransform::SetAnchoredPosition},
        {"size", &RectTransform::SetSizeDelta},      {"scale", &RectTransform::SetLocalScale},
    };
    LoadContext local;
    // The JSON library walks keys in alphabetical order, not file order: anchors, fill, pivot,
    // position, rotation, scale, size. So fill replaces given anchors, while a given position or
    // size replaces fill's zeros: fill with a size of -20, -20 ends 20 units smaller than the
    // parent in both directions.
    for (auto& [key, value] : j.items()) {
      bool ok = true, known = false;
      for (const auto& [name, setter] : kVectors) {
        if (key != name) continue;
        known = true;
        Vector2 v;
        ok = ReadValue(value, v, local);
        if (ok) (t.*setter)(v);
      }
      if (key == "rotation") {
        known = true;
        float degrees = 0;
        ok = ReadValue(value, degrees, local);
        if (ok) t.SetRotation(degrees);
      } else if (key == "fill") {
        known = true;
        bool fill = false;
        ok = ReadValue(value, fill, local);
        if (ok && fill) {
          t.SetAnchors({0, 0}, {1, 1});
          t.SetSizeDelta({0, 0});
          t.SetAnchoredPosition({0, 0});
        }
      }
      if (!known) return Fail(path, "rect: unknown key \"" + key + "\"");
      if (!ok) return Fail(path, "rect: \"" + key + "\": " + local.error);
    }
    return true;
  }

  bool ReadComponent(const nlohmann::json& j, GameObject* object, const std::string& path, size_t index) {
    std::string at = "component " + std::to_string(index);
    if (!j.is_object()) return Fail(path, at + ": must be an object");
    auto type = j.find("type");
    if (type == j.end() || !type->is_string()) return Fail(path, at + ": has no \"type\"");
    const std::string& typeName = type->get_ref<const std::string&>();
    const ComponentType* info = ComponentRegistry::Get().Find(typeName);
    if (!info) return Fail(path, "unknown component type \"" + typeName + "\"");
    for (auto& [key, value] : j.items())
      if (key != "type" && key != "enabled" && key != "fields")
        return Fail(path, "component " + typeName + ": unknown key \"" + key + "\" (designer values go in \"fields\")");
    // From here a failure leaves the component on its object; it goes when BuildRoot destroys the
    // tree. Fields absent from the file are not touched.
    Component* component = info->create(object);
    if (auto enabled = j.find("enabled"); enabled != j.end()) {
      if (!enabled->is_boolean()) return Fail(path, "component " + typeName + ": \"enabled\" must be true or false");
      component->SetEnabled(enabled->get<bool>());
    }
    auto fields = j.find("fields");
    if (fields == j.end()) return true;
    if (!fields->is_object()) return Fail(path, "component " + typeName + ": \"fields\" must be an object");
    for (auto& [key, value] : fields->items()) {
      const FieldInfo* field = info->FindField(key);
      if (!field) return Fail(path, "component " + typeName + ": unknown field \"" + key + "\"");
      // One context serves all fields of the file, so it is set anew for each: a stale error would
      // end up in the message, and a deferred reference is later resolved from its object and
      // reported with its where text.
      ctx.object = object;
      ctx.error.clear();
      ctx.where = "component " + typeName + ": field \"" + key + "\"";
      if (!field->read(*component, value, ctx)) return Fail(path, ctx.where + ": " + ctx.error);
    }
    return true;
  }

  // Builds one object (inactive when `forceInactive`, so that nothing wakes before the whole tree exists).
  GameObject* Build(const nlohmann::json& j, GameObject* parent, const std::string& parentPath) {
    if (!j.is_object()) {
      Fail(parentPath.empty() ? "(root)" : parentPath, "an object must be a JSON object");
      return nullptr;
    }
    std::string name = "GameObject";
    if (auto n = j.find("name"); n != j.end()) {
      if (!n->is_string()) {
        Fail(parentPath.empty() ? "(root)" : parentPath, "\"name\" must be a string");
        return nullptr;
      }
      name = n->get<std::string>();
    }
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    for (auto& [key, value] : j.items()) {
      static const char* kKeys[] = {"name", "active", "tag", "rect", "components", "children", "prefab"};
      bool known = false;
      for (const char* k : kKeys) known = known || key == k;
      if (!known) {
        Fail(path, "unknown key \"" + key + "\"");
        return nullptr;
      }
    }

    GameObject* object = nullptr;
    if (auto prefab = j.find("prefab"); prefab != j.end()) {
      if (!prefab->is_string()) {
        Fail(path, "\"prefab\" must be a resource name");
        return nullptr;
      }
      // Counts only the current chain, as it is lowered again after a prefab is built: twenty
      // prefabs side by side pass, while a chain of 17 fails.
      if (++depth > kMaxNesting) {
        Fail(path, "prefabs nest too deep (does one include itself?)");
        return nullptr;
      }
      std::string nestedError;
      auto nested = SceneTemplate::Load(prefab->get<std::string>(), &nestedError);
      if (!nested) {
        Fail(path, "prefab \"" + prefab->get<std::string>() + "\": " + nestedError);
        return nullptr;
      }
      // The nested file's references are bound by its own build; it is built inactive like the rest.
      Builder inner{nested->Source(), {}, {}, depth};
      object = inner.BuildRoot(nested->Document().json, parent);
      --depth;
      if (!object) {
        Fail(path, "prefab \"" + prefab->get<std::string>() + "\": " + inner.error);
        return nullptr;
      }
      object->SetName(name);
      if (j.find("name") == j.end()) path = parentPath.empty() ? object->Name() : parentPath + "/" + object->Name();
    } else {
      object = GameObject::Create(name, parent);
    }
    if (!parent) object->SetActive(false);

    // From here on an error returns the object, not null, so the result alone does not show
    // success; callers also test error.
    if (auto active = j.find("active"); active != j.end()) {
      if (!active->is_boolean()) {
        Fail(path, "\"active\" must be true or false");
        return object;
      }
      // A root's own value is only checked here; BuildRoot applies it once references are bound.
      if (parent) object->SetActive(active->get<bool>());
    }
    // For a prefab, the entry's tag and rect values replace those from the prefab's file, while
    // its components and children are added to the ones already there.
    if (auto tag = j.find("tag"); tag != j.end()) {
      if (!tag->is_string()) {
        Fail(path, "\"tag\" must be a string");
        return object;
      }
      object->SetTag(tag->get<std::string>());
    }
    if (auto rect = j.find("rect"); rect != j.end())
      if (!ReadRect(*rect, object->Transform(), path)) return object;
    if (auto components = j.find("components"); components != j.end()) {
      if (!components->is_array()) {
        Fail(path, "\"components\" must be a list");
        return object;
      }
      for (size_t i = 0; i < components->size(); ++i)
        if (!ReadComponent((*components)[i], object, path, i)) return object;
    }
    if (auto children = j.find("children"); children != j.end()) {
      if (!children->is_array()) {
        Fail(path, "\"children\" must be a list");
        return object;
      }
      for (const auto& child : *children)
        if (!Build(child, object, path) || !error.empty()) return object;
    }
    return object;
  }

  static std::string PathOf(GameObject* object, GameObject* root) {
    std::string path;
    for (GameObject* o = object; o; o = o->Parent()) {
      path = path.empty() ? o->Name() : o->Name() + "/" + path;
      if (o == root) break;
    }
    return path;
  }

  // A path relative to `from`, not leaving the tree of `root`.
  static GameObject* Resolve(GameObject* from, GameObject* root, std::string_view path) {
    // From "Menu/List", "../Title" steps up to Menu and then to its child Title. Empty parts and
    // "." stay in place, so an empty path names the starting object and a leading slash does not
    // mean the root.
    GameObject* at = from;
    size_t i = 0;
    while (at && i <= path.size()) {
      size_t end = path.find('/', i);
      if (end == std::string_view::npos) end = path.size();
      std::string_view part = path.substr(i, end - i);
      i = end + 1;
      if (part.empty() || part == ".") {
      } else if (part == "..") {
        // In a prefab this is the prefab's own root, so its references cannot reach the scene that
        // includes it.
        if (at == root) return nullptr;
        at = at->Parent();
      } else {
        GameObject* next = nullptr;
        for (size_t c = 0; c < at->ChildCount() && !next; ++c)
          if (at->Child(c)->Name() == part) next = at->Child(c);
        at = next;
      }
      if (end == path.size()) break;
    }
    return at;
  }

  GameObject* BuildRoot(const nlohmann::json& j, GameObject* parent) {
    // Built detached and inactive, then moved under the parent once complete.
    GameObject* root = Build(j, nullptr, "");
    if (!root) return nullptr;
    if (error.empty()) {
      // Binding waits for the whole tree so that a reference can name an object built later, such
      // as a following sibling.
      for (auto& d : ctx.deferred) {
        GameObject* target = Resolve(d.object, root, d.path);
        std::string where = PathOf(d.object, root);
        if (!target) {
          Fail(where, d.where + ": \"" + d.path + "\" names no object");
          break;
        }
        std::string bindError;
        if (!d.bind(target, bindError)) {
          Fail(where, d.where + ": \"" + d.path + "\": " + (bindError.empty() ? "cannot bind" : bindError));
          break;
        }
      }
    }
    if (!error.empty()) {
      Destroy(root);
      return nullptr;
    }
    bool active = true;
    if (auto a = j.find("active"); a != j.end() && a->is_boolean()) active = a->get<bool>();
    // Parent first, then active: the other way round, components could wake while the root is
    // still detached.
    if (parent) root->SetParent(parent);
    root->SetActive(active);
    return root;
  }
};

std::mutex g_cacheMutex;
// Keyed by the name as asked for, so "menu" and "menu.json" are two entries. std::less<> allows
// lookups by string_view without building a string.
std::map<std::string, std::shared_ptr<SceneTemplate>, std::less<>> g_cache;

}  // namespace

SceneTemplate::~SceneTemplate() = default;

// Only JSON syntax is checked here; unknown keys, component types and fields come to light in
// Build.
std::shared_ptr<SceneTemplate> SceneTemplate::Parse(std::string_view json, std::string source, std::string* error) {
  auto doc = std::make_unique<Doc>();
  try {
    doc->json = nlohmann::json::parse(json.begin(), json.end());
  } catch (const nlohmann::json::parse_error& e) {
    std::string message = Format("{0}: not valid JSON: {1}", source, e.what());
    LogError(message);
    if (error) *error = message;
    return nullptr;
  }
  std::shared_ptr<SceneTemplate> t(new SceneTemplate());
  t->source_ = std::move(source);
  t->doc_ = std::move(doc);
  return t;
}

std::shared_ptr<SceneTemplate> SceneTemplate::Load(std::string_view resourceName, std::string* error) {
  std::string name(resourceName);
  // The size test comes first because size() - 5 would wrap around for a shorter name. "menu"
  // becomes "menu.json", which also opens the error messages as the source.
  if (name.size() < 5 || name.substr(name.size() - 5) != ".json") name += ".json";
  auto text = Resources::LoadText(name);
  if (!text) {
    std::string message = Format("{0}: cannot read the scene file", name);
    if (error) *error = message;
    return nullptr;
  }
  return Parse(*text, name, error);
}

SceneLoadResult SceneTemplate::Build(GameObject* parent) const {
  SceneLoadResult result;
  Builder builder{source_, {}, {}, 0};
  result.root = builder.BuildRoot(doc_->json, parent);
  result.error = builder.error;
  if (!result.root) LogError(result.error);
  return result;
}

GameObject* SceneTemplate::Instantiate(GameObject* parent) const { return Build(parent).root; }

SceneLoadResult LoadScene(std::string_view resourceName, GameObject* parent) {
  std::string error;
  auto t = SceneTemplate::Load(resourceName, &error);
  if (!t) {
    LogError(error);
    return {nullptr, error};
  }
  return t->Build(parent);
}

// The lock is not held while the file is read, so other lookups are not blocked. Two threads that
// miss together both load the file, and the later one replaces the entry. A failed load stores
// nothing, so the next call tries again.
std::shared_ptr<SceneTemplate> LoadTemplateCached(std::string_view resourceName) {
  {
    std::lock_guard lock(g_cacheMutex);
    if (auto it = g_cache.find(resourceName); it != g_cache.end()) return it->second;
  }
  std::string error;
  auto t = SceneTemplate::Load(resourceName, &error);
  if (!t) {
    LogError(error);
    return nullptr;
  }
  std::lock_guard lock(g_cacheMutex);
  g_cache[std::string(resourceName)] = t;
  return t;
}

// Callers that still hold a shared_ptr keep their template; the next request for a name loads it
// afresh.
void ClearTemplateCache() {
  std::lock_guard lock(g_cacheMutex);
  g_cache.clear();
}

}  // namespace engine
