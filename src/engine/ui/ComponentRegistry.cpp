/*
 * Turns JSON values into typed component fields and keeps the table of component types by name.
 * Each reader checks the JSON type first, then writes the result, or puts a message in the
 * context's error and answers false. References cannot be resolved while objects are still being
 * built, so they are queued with a binder to run later. The registry fills itself with the
 * engine's components on first use; lookups go from type name to ComponentType, then to a field
 * and its reader.
 */
#include "engine/ui/ComponentRegistry.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/ui/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "engine/ui/ListView.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/SafeAreaFitter.h"
#include "engine/ui/SpriteAtlas.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"

namespace engine {

void LoadContext::Defer(std::string path, Binder bind) {
  // Copies the current object and field description into the entry, since both context members
  // change as loading moves on while the binder runs later.
  deferred.push_back({object, where, std::move(path), std::move(bind)});
}

namespace {
bool Fail(LoadContext& ctx, std::string what) {
  ctx.error = std::move(what);
  return false;
}
}  // namespace

bool ReadValue(const nlohmann::json& v, bool& out, LoadContext& ctx) {
  if (!v.is_boolean()) return Fail(ctx, "expected true or false");
  out = v.get<bool>();
  return true;
}

bool ReadValue(const nlohmann::json& v, int& out, LoadContext& ctx) {
  if (v.is_number_integer()) {
    auto value = v.get<int64_t>();
    if (value < INT32_MIN || value > INT32_MAX) return Fail(ctx, "integer out of range");
    out = static_cast<int>(value);
    return true;
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // 3.0 is accepted as 3 and 3.5 is refused. The range test must come before the cast, because
    // converting an out-of-range double to int is undefined.
    if (d != std::floor(d) || d < INT32_MIN || d > INT32_MAX) return Fail(ctx, "expected a whole number");
    out = static_cast<int>(d);
    return true;
  }
  return Fail(ctx, "expected a whole number");
}

bool ReadValue(const nlohmann::json& v, double& out, LoadContext& ctx) {
  if (!v.is_number()) return Fail(ctx, "expected a number");
  out = v.get<double>();
  return true;
}

bool ReadValue(const nlohmann::json& v, float& out, LoadContext& ctx) {
  double d = 0;
  if (!ReadValue(v, d, ctx)) return false;
  out = static_cast<float>(d);
  return true;
}

bool ReadValue(const nlohmann::json& v, std::string& out, LoadContext& ctx) {
  if (!v.is_string()) return Fail(ctx, "expected a string");
  out = v.get<std::string>();
  return true;
}

bool ReadValue(const nlohmann::json& v, Vector2& out, LoadContext& ctx) {
  if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number())
    return Fail(ctx, "expected [x, y]");
  out = {v[0].get<float>(), v[1].get<float>()};
  return true;
}

bool ReadValue(const nlohmann::json& v, Color& out, LoadContext& ctx) {
  if (v.is_string()) {
    RichColor c;
    if (!ParseRichColor(v.get<std::string>(), c)) return Fail(ctx, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    // Bytes become 0..1 channels: 51 gives 0.2 and 255 gives 1.
    out = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
    return true;
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return Fail(ctx, "expected colour channels as numbers in 0..1");
      ch[i] = v[i].get<float>();
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  return Fail(ctx, "expected a colour \"#RRGGBB\", \"#RRGGBBAA\" or [r, g, b, a]");
}

bool ReadValue(const nlohmann::json& v, std::shared_ptr<Sprite>& out, LoadContext& ctx) {
  if (v.is_null()) {
    out.reset();
    return true;
  }
  if (!v.is_string()) return Fail(ctx, "expected a sprite name");
  const std::string& name = v.get_ref<const std::string&>();
  if (name.empty()) {
    out.reset();
    return true;
  }
  // Unlike the value readers above, a failed lookup has already cleared the output by the time the
  // error is reported.
  out = SpriteLibrary::Get().Find(name);
  if (!out) return Fail(ctx, "no sprite \"" + name + "\"");
  return true;
}

bool ReadPath(const nlohmann::json& v, std::string& path, bool& isNull, LoadContext& ctx) {
  isNull = v.is_null();
  // Null counts as success and leaves the path untouched, so callers must test isNull before using
  // it.
  if (isNull) return true;
  if (!v.is_string()) return Fail(ctx, "expected a path relative to the object (or null)");
  path = v.get<std::string>();
  return true;
}

bool ReadArray(const nlohmann::json& v, std::vector<const nlohmann::json*>& items, LoadContext& ctx) {
  if (!v.is_array()) return Fail(ctx, "expected a list");
  items.clear();
  // The pointers lead into the array itself, so they hold only while that JSON value lives
  // unchanged.
  for (const auto& item : v) items.push_back(&item);
  return true;
}

bool ReadEnum(const nlohmann::json& v, int& out, const std::vector<std::pair<std::string, int>>& names,
              LoadContext& ctx) {
  if (v.is_string()) {
    for (const auto& [name, value] : names)
      if (name == v.get_ref<const std::string&>()) {
        out = value;
        return true;
      }
  } else if (v.is_number_integer()) {
    int n = v.get<int>();
    // A number must equal a listed value: with Left as 0 and Right as 1, 2 is refused with
    // "expected one of Left, Right".
    for (const auto& [name, value] : names)
      if (value == n) {
        out = value;
        return true;
      }
  }
  std::string list;
  for (const auto& [name, value] : names) list += (list.empty() ? "" : ", ") + name;
  return Fail(ctx, "expected one of " + list);
}

const FieldInfo* ComponentType::FindField(std::string_view field) const {
  // The first match wins, so when a type inherits before adding its own fields, a base field hides
  // a later one of the same name.
  for (const auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

ComponentRegistry& ComponentRegistry::Get() {
  // Built on the first call. The constructor must not call Get() itself, as re-entering the
  // initialisation of a local static is undefined.
  static ComponentRegistry registry;
  return registry;
}

// The engine's own components and widgets; the game's layers add theirs through their
// Register...Components().
ComponentRegistry::ComponentRegistry() {
  Register<Image>("Image");
  Register<Text>("Text");
  Register<Mask>("Mask");
  Register<CanvasGroup>("CanvasGroup");
  Register<SafeAreaFitter>("SafeAreaFitter");
  Register<Button>("Button");
  Register<Slider>("Slider");
  Register<Dropdown>("Dropdown");
  Register<ScrollRect>("ScrollRect");
  Register<ListView>("ListView");
  Register<ListViewCell>("ListViewCell");
  Register<Animator>("Animator");
}

ComponentType& ComponentRegistry::Add(ComponentType type) {
  auto owned = std::make_unique<ComponentType>(std::move(type));
  ComponentType& ref = *owned;
  // Only the owning pointer moves, so the reference stays good. Adding a name again frees the
  // earlier type, and pointers that Find gave out for it become invalid.
  types_[ref.name] = std::move(owned);
  return ref;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  // The map's transparent comparison lets a string_view be looked up without building a string.
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second.get();
}

std::vector<std::string> ComponentRegistry::Names() const {
  std::vector<std::string> names;
  for (const auto& [name, type] : types_) names.push_back(name);
  return names;
}

}  // namespace engine
