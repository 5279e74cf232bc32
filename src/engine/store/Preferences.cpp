#include "engine/store/Preferences.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <optional>
#include <variant>

#include "engine/base/Log.h"
#include "engine/store/AtomicFile.h"
#include "engine/store/DataFolder.h"

namespace engine {
namespace {

using Value = std::variant<std::int32_t, std::int64_t, float, bool, std::string>;

// Type tags of the file; part of its format.
constexpr const char* kTags[] = {"int", "int64", "float", "bool", "string"};
constexpr int kFileVersion = 1;

struct State {
  std::string file;  // empty until loaded: the data folder's "preferences.json"
  bool loaded = false;
  std::map<std::string, Value, std::less<>> values;
};

std::unique_ptr<State>& Current() {
  static std::unique_ptr<State> state = std::make_unique<State>();
  return state;
}

std::optional<Value> ParseEntry(const nlohmann::json& entry) {
  if (!entry.is_object() || !entry.contains("type") || !entry.contains("value") || !entry["type"].is_string())
    return std::nullopt;
  const std::string& tag = entry["type"].get_ref<const std::string&>();
  const nlohmann::json& v = entry["value"];
  if (tag == "int" && v.is_number_integer()) {
    std::int64_t n = v.get<std::int64_t>();
    if (n < INT32_MIN || n > INT32_MAX) return std::nullopt;
    return Value(static_cast<std::int32_t>(n));
  }
  if (tag == "int64" && v.is_number_integer()) {
    if (v.is_number_unsigned() && v.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return Value(v.get<std::int64_t>());
  }
  if (tag == "float" && v.is_number()) return Value(v.get<float>());
  if (tag == "bool" && v.is_boolean()) return Value(v.get<bool>());
  if (tag == "string" && v.is_string()) return Value(v.get<std::string>());
  return std::nullopt;
}

void LoadFrom(State& state) {
  std::string error;
  auto bytes = store_detail::ReadWholeFile(state.file, error);
  if (!bytes) return;  // no file yet: an empty store
  nlohmann::json doc = nlohmann::json::parse(bytes->begin(), bytes->end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("values") || !doc["values"].is_object()) {
    LogWarning("preferences: " + state.file + " is not a preferences file; starting empty");
    return;
  }
  int skipped = 0;
  for (const auto& [key, entry] : doc["values"].items()) {
    if (auto value = ParseEntry(entry)) state.values.emplace(key, std::move(*value));
    else ++skipped;
  }
  if (skipped > 0)
    LogWarning("preferences: skipped " + std::to_string(skipped) + " malformed value(s) in " + state.file);
}

State& Loaded() {
  State& state = *Current();
  if (!state.loaded) {
    if (state.file.empty()) state.file = DataFolder() + "/preferences.json";
    state.loaded = true;
    LoadFrom(state);
  }
  return state;
}

template <class T>
T Get(std::string_view key, T fallback) {
  State& state = Loaded();
  auto it = state.values.find(key);
  if (it == state.values.end()) return fallback;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return fallback;
}

template <class T>
void Set(std::string_view key, T value) {
  State& state = Loaded();
  state.values.insert_or_assign(std::string(key), Value(std::move(value)));
}

}  // namespace

void Preferences::SetInt(std::string_view key, std::int32_t value) { Set(key, value); }
std::int32_t Preferences::GetInt(std::string_view key, std::int32_t fallback) { return Get(key, fallback); }
void Preferences::SetInt64(std::string_view key, std::int64_t value) { Set(key, value); }
std::int64_t Preferences::GetInt64(std::string_view key, std::int64_t fallback) { return Get(key, fallback); }
void Preferences::SetFloat(std::string_view key, float value) { Set(key, value); }
float Preferences::GetFloat(std::string_view key, float fallback) { return Get(key, fallback); }
void Preferences::SetBool(std::string_view key, bool value) { Set(key, value); }
bool Preferences::GetBool(std::string_view key, bool fallback) { return Get(key, fallback); }
void Preferences::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }
std::string Preferences::GetString(std::string_view key, std::string fallback) {
  return Get(key, std::move(fallback));
}

bool Preferences::HasKey(std::string_view key) {
  State& state = Loaded();
  return state.values.find(key) != state.values.end();
}

void Preferences::DeleteKey(std::string_view key) {
  State& state = Loaded();
  auto it = state.values.find(key);
  if (it != state.values.end()) state.values.erase(it);
}

void Preferences::DeleteAll() { Loaded().values.clear(); }

bool Preferences::Save() {
  State& state = Loaded();
  nlohmann::json values = nlohmann::json::object();
  for (const auto& [key, value] : state.values) {
    nlohmann::json entry;
    entry["type"] = kTags[value.index()];
    std::visit([&entry](const auto& v) { entry["value"] = v; }, value);
    values[key] = std::move(entry);
  }
  nlohmann::json doc = {{"version", kFileVersion}, {"values", std::move(values)}};
  // Invalid UTF-8 in a string is replaced rather than making the whole save fail.
  std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
  if (!EnsureFolder(store_detail::ParentFolder(state.file))) return false;
  std::string error;
  if (!store_detail::WriteFileAtomically(
          state.file, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, error)) {
    LogError("preferences: " + error);
    return false;
  }
  return true;
}

std::string Preferences::FilePath() { return Loaded().file; }

void Preferences::ResetForTests(std::string file) {
  auto fresh = std::make_unique<State>();
  fresh->file = std::move(file);
  Current() = std::move(fresh);
}

}  // namespace engine
