/*
 * Loads resources as parsed JSON, either at once or with reading and parsing on the worker thread.
 * Both ways share Parse, which turns the parser's exception into a log entry and an empty result,
 * so callers need no try block. The asynchronous one hands its value to the main thread, where the
 * load is finished.
 */
#include "engine/scene/ResourcesJson.h"

#include "engine/base/Log.h"
#include "engine/base/MainThread.h"

namespace engine {
namespace {
std::optional<nlohmann::json> Parse(const std::string& text, std::string_view name) {
  try {
    return nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& e) {
    LogError("Resources: \"" + std::string(name) + "\" is not valid JSON: " + e.what());
    return std::nullopt;
  }
}
}  // namespace

std::optional<nlohmann::json> LoadJson(std::string_view name) {
  auto text = Resources::LoadText(name);
  if (!text) return std::nullopt;
  return Parse(*text, name);
}

ResourceLoad<nlohmann::json> LoadJsonAsync(std::string_view name) {
  auto state = std::make_shared<ResourceLoad<nlohmann::json>::State>();
  state->name = std::string(name);
  ResourceLoad<nlohmann::json> load(state);
  // Read and parsed on the worker; the parse error, if any, is logged from there (the log is thread-safe).
  detail::ReadOnWorker(name, [load](std::optional<std::string> text, bool confined) {
    auto parsed = std::make_shared<std::optional<nlohmann::json>>();
    // Noted apart from the parse result, which is empty for malformed text as well: that case has
    // logged its parse error and must not be reported as missing too.
    const bool found = text.has_value();
    if (text) *parsed = Parse(*text, load.Name());
    PostToMainThread([load, parsed, found, confined] {
      if (!found && confined) detail::LogMissingResource(load.Name());
      if (*parsed)
        load.Finish(true, std::move(**parsed));
      else
        load.Finish(false, {});
    });
  });
  return load;
}

}  // namespace engine
