#pragma once
// Component types that scene files can name, with their designer fields. A component declares its fields
// once, in a static DeclareFields(FieldTable<T>&):
//
//   void Bubble::DeclareFields(engine::FieldTable<Bubble>& t) {
//     t.Inherit<engine::Graphic>()
//      .Field("maxWidth", &Bubble::maxWidth_)
//      .Field("label", &Bubble::label_)                       // engine::Text*: a path relative to the object
//      .Property("delayToDisappear", &Bubble::SetDelay)
//      .Enum("side", &Bubble::side_, {{"Left", Side::Left}, {"Right", Side::Right}});
//   }
//   engine::ComponentRegistry::Get().RegisterOnce<Bubble>("Bubble");  // in its layer's Register...Components()
//
// Field values: bool, int, float, double, std::string, Vector2 ([x, y]), Color ("#RRGGBB", "#RRGGBBAA" or
// [r, g, b, a] in 0..1), lists of int, float and string, sprites (by name or path), and references:
// GameObject* or a pointer to a component type, written as a path relative to the object ("Child/Label",
// "../Sibling", "." for the object itself); lists of references. References are bound once the whole file is
// built; a path that names no object is an error.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Math.h"

namespace engine {

class Sprite;

// The state of one file being loaded, handed to every field reader.
class LoadContext {
 public:
  GameObject* object = nullptr;  // the object whose component is being read
  // What is wrong with the value just read (the loader adds file, object path and field).
  std::string error;

  // Binds a reference after the whole tree exists: `bind` gets the object the path names and may set
  // `error` (e.g. the object lacks the component).
  using Binder = std::function<bool(GameObject* target, std::string& error)>;
  void Defer(std::string path, Binder bind);

  struct Deferred {
    GameObject* object;
    std::string where;  // "component X: field \"y\""
    std::string path;
    Binder bind;
  };
  std::vector<Deferred> deferred;
  std::string where;  // set by the loader while a field is read
};

bool ReadValue(const nlohmann::json& v, bool& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, int& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, float& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, double& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, std::string& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, Vector2& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, Color& out, LoadContext& ctx);
bool ReadValue(const nlohmann::json& v, std::shared_ptr<Sprite>& out, LoadContext& ctx);
// A reference path (a string, or null for none).
bool ReadPath(const nlohmann::json& v, std::string& path, bool& isNull, LoadContext& ctx);
// An array's elements, for the list readers.
bool ReadArray(const nlohmann::json& v, std::vector<const nlohmann::json*>& items, LoadContext& ctx);
// An enumerator by name (or its number); `names` maps names to values.
bool ReadEnum(const nlohmann::json& v, int& out, const std::vector<std::pair<std::string, int>>& names,
              LoadContext& ctx);

template <class T>
  requires std::is_class_v<T>
bool ReadValue(const nlohmann::json& v, T*& out, LoadContext& ctx) {
  static_assert(requires { sizeof(T); }, "a reference field's component type is incomplete: include its header");
  static_assert(std::is_same_v<T, GameObject> || std::is_base_of_v<Component, T>,
                "a reference field points to a GameObject or a component");
  std::string path;
  bool isNull = false;
  if (!ReadPath(v, path, isNull, ctx)) return false;
  out = nullptr;
  if (isNull) return true;
  ctx.Defer(std::move(path), [&out](GameObject* target, std::string& error) {
    if constexpr (std::is_same_v<T, GameObject>) {
      out = target;
    } else {
      out = target->GetComponent<T>();
      if (!out) error = "the object there has no component of the field's type";
    }
    return out != nullptr;
  });
  return true;
}

template <class T>
bool ReadValue(const nlohmann::json& v, std::vector<T>& out, LoadContext& ctx) {
  std::vector<const nlohmann::json*> items;
  if (!ReadArray(v, items, ctx)) return false;
  out.clear();
  out.resize(items.size());  // sized first: deferred references keep the element addresses
  for (size_t i = 0; i < items.size(); ++i) {
    T value{};
    if constexpr (std::is_pointer_v<T>) {
      if (!ReadValue(*items[i], out[i], ctx)) {
        ctx.error = "element " + std::to_string(i) + ": " + ctx.error;
        return false;
      }
    } else {
      if (!ReadValue(*items[i], value, ctx)) {
        ctx.error = "element " + std::to_string(i) + ": " + ctx.error;
        return false;
      }
      out[i] = std::move(value);
    }
  }
  return true;
}

struct FieldInfo {
  std::string name;
  std::function<bool(Component&, const nlohmann::json&, LoadContext&)> read;
};

struct ComponentType {
  std::string name;
  std::function<Component*(GameObject*)> create;
  std::vector<FieldInfo> fields;
  const FieldInfo* FindField(std::string_view field) const;
};

template <class T>
class FieldTable {
 public:
  explicit FieldTable(ComponentType& type) : type_(type) {}

  // A member read in place.
  template <class M>
  FieldTable& Field(const char* name, M T::*member) {
    type_.fields.push_back({name, [member](Component& c, const nlohmann::json& v, LoadContext& ctx) {
                              return ReadValue(v, static_cast<T&>(c).*member, ctx);
                            }});
    return *this;
  }
  // A value handed to a setter (values only; references need Field).
  template <class V>
  FieldTable& Property(const char* name, void (T::*setter)(V)) {
    using D = std::decay_t<V>;
    static_assert(!std::is_pointer_v<D>, "references are read with Field");
    type_.fields.push_back({name, [setter](Component& c, const nlohmann::json& v, LoadContext& ctx) {
                              D value{};
                              if (!ReadValue(v, value, ctx)) return false;
                              (static_cast<T&>(c).*setter)(std::move(value));
                              return true;
                            }});
    return *this;
  }
  template <class E>
  FieldTable& Enum(const char* name, E T::*member, std::initializer_list<std::pair<const char*, E>> names) {
    auto table = Names(names);
    type_.fields.push_back({name, [member, table](Component& c, const nlohmann::json& v, LoadContext& ctx) {
                              int value = 0;
                              if (!ReadEnum(v, value, table, ctx)) return false;
                              static_cast<T&>(c).*member = static_cast<E>(value);
                              return true;
                            }});
    return *this;
  }
  template <class E>
  FieldTable& EnumProperty(const char* name, void (T::*setter)(E),
                           std::initializer_list<std::pair<const char*, E>> names) {
    auto table = Names(names);
    type_.fields.push_back({name, [setter, table](Component& c, const nlohmann::json& v, LoadContext& ctx) {
                              int value = 0;
                              if (!ReadEnum(v, value, table, ctx)) return false;
                              (static_cast<T&>(c).*setter)(static_cast<E>(value));
                              return true;
                            }});
    return *this;
  }
  // A field with its own reader (set ctx.error and answer false on a bad value).
  FieldTable& Custom(const char* name, std::function<bool(T&, const nlohmann::json&, LoadContext&)> read) {
    type_.fields.push_back({name, [read](Component& c, const nlohmann::json& v, LoadContext& ctx) {
                              return read(static_cast<T&>(c), v, ctx);
                            }});
    return *this;
  }
  // The fields a base class declares.
  template <class B>
  FieldTable& Inherit() {
    static_assert(std::is_base_of_v<B, T>);
    FieldTable<B> base(type_);
    B::DeclareFields(base);
    return *this;
  }

 private:
  template <class E>
  static std::vector<std::pair<std::string, int>> Names(std::initializer_list<std::pair<const char*, E>> names) {
    std::vector<std::pair<std::string, int>> table;
    for (const auto& [n, e] : names) table.emplace_back(n, static_cast<int>(e));
    return table;
  }
  ComponentType& type_;
};

template <class T>
concept HasDeclaredFields = requires(FieldTable<T>& t) { T::DeclareFields(t); };

class ComponentRegistry {
 public:
  // The registry, with the engine's own UI components already in it.
  static ComponentRegistry& Get();

  template <class T>
  ComponentType& Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>);
    ComponentType type;
    type.name = name;
    type.create = [](GameObject* object) -> Component* { return object->AddComponent<T>(); };
    if constexpr (HasDeclaredFields<T>) {
      FieldTable<T> table(type);
      T::DeclareFields(table);
    }
    return Add(std::move(type));
  }

  // Registers T unless a type of that name is there already: a layer's registration may run more than once
  // (the layers above call the ones they build on).
  template <class T>
  void RegisterOnce(const std::string& name) {
    if (!Find(name)) Register<T>(name);
  }

  const ComponentType* Find(std::string_view name) const;
  std::vector<std::string> Names() const;

 private:
  ComponentRegistry();
  ComponentType& Add(ComponentType type);
  std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types_;
};

}  // namespace engine
