/*
 * Reads the audio configuration from JSON into plain lists of categories and items, and looks
 * entries up by name or id. LoadFile reads the text and hands it to Parse, which takes the
 * categories first so that each item's category can be checked against them. Only an unreadable
 * file or a document that is not an object gives no result; faulty entries are logged and left
 * out. The lookups scan the lists in order, and Parse uses them itself to detect duplicates.
 */
#include "engine/ui/AudioConfig.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/scene/Resources.h"

namespace engine {

namespace {

float Volume01(const nlohmann::json& j, const char* key, float fallback) {
  // A missing or non-numeric volume gives the fallback, while a number out of range is clamped:
  // 1.5 becomes 1 and -0.2 becomes 0.
  auto it = j.find(key);
  if (it == j.end() || !it->is_number()) return fallback;
  return std::clamp(it->get<float>(), 0.0f, 1.0f);
}

}  // namespace

// The pointer leads into the items list, so it is good only until that list changes or the
// configuration is replaced.
const AudioItem* AudioConfig::FindItem(std::string_view id) const {
  for (const auto& item : items)
    if (item.id == id) return &item;
  return nullptr;
}

const AudioCategory* AudioConfig::FindCategory(std::string_view name) const {
  for (const auto& category : categories)
    if (category.name == name) return &category;
  return nullptr;
}

std::optional<AudioConfig> AudioConfig::Parse(std::string_view json, std::string_view source) {
  nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    LogError(Format("{0}: the audio configuration is not a JSON object", std::string(source)));
    return std::nullopt;
  }
  AudioConfig config;
  config.musicCrossFade = std::max(0.0f, doc.value("musicCrossFade", 1.0f));

  // Both branches yield a temporary, a copy when the key exists, and the reference keeps it alive
  // for the loop. A value that is not a list passes through here and is stopped by the loop
  // condition.
  const auto& categories = doc.contains("categories") ? doc["categories"] : nlohmann::json::array();
  for (size_t i = 0; categories.is_array() && i < categories.size(); ++i) {
    const auto& c = categories[i];
    if (!c.is_object() || !c.contains("name") || !c["name"].is_string()) {
      LogError(Format("{0}: categories[{1}] has no name; skipped", std::string(source), i));
      continue;
    }
    AudioCategory category{c["name"].get<std::string>(), Volume01(c, "volume", 1.0f)};
    // Checked before the push, so the search sees only earlier entries and the first definition
    // wins.
    if (config.FindCategory(category.name)) {
      LogWarning(Format("{0}: category {1} is defined twice; the first is kept", std::string(source), category.name));
      continue;
    }
    config.categories.push_back(std::move(category));
  }

  const auto& items = doc.contains("items") ? doc["items"] : nlohmann::json::array();
  for (size_t i = 0; items.is_array() && i < items.size(); ++i) {
    const auto& it = items[i];
    if (!it.is_object() || !it.contains("id") || !it["id"].is_string() || !it.contains("file") ||
        !it["file"].is_string()) {
      LogError(Format("{0}: items[{1}] needs an id and a file; skipped", std::string(source), i));
      continue;
    }
    AudioItem item;
    item.id = it["id"].get<std::string>();
    item.file = it["file"].get<std::string>();
    item.category = it.contains("category") && it["category"].is_string() ? it["category"].get<std::string>() : "";
    item.volume = Volume01(it, "volume", 1.0f);
    // A negative count becomes 0, which means no limit.
    item.maxInstances = std::max(0, it.value("maxInstances", 0));
    item.loop = it.contains("loop") && it["loop"].is_boolean() && it["loop"].get<bool>();
    if (config.FindItem(item.id)) {
      LogWarning(Format("{0}: audio item {1} is defined twice; the first is kept", std::string(source), item.id));
      continue;
    }
    // Only a warning: the item is kept and loads with the category name as written. An empty
    // category is allowed and says nothing.
    if (!item.category.empty() && !config.FindCategory(item.category))
      LogWarning(Format("{0}: audio item {1} names the unknown category {2}", std::string(source), item.id,
                        item.category));
    config.items.push_back(std::move(item));
  }
  return config;
}

std::optional<AudioConfig> AudioConfig::LoadFile(const std::string& path) {
  auto text = detail::ReadWholeFile(path);
  if (!text) {
    LogError(Format("{0}: the audio configuration cannot be read", path));
    return std::nullopt;
  }
  // The path serves as the source name, so log lines from Parse point to the file.
  return Parse(*text, path);
}

}  // namespace engine
