#pragma once
// JSON resources (kept apart from Resources.h: nlohmann-json is heavy to compile).
#include <nlohmann/json.hpp>

#include "engine/scene/Resources.h"

namespace engine {

// A missing file or a parse error is logged (with the name and the parser's message) and returns nothing.
std::optional<nlohmann::json> LoadJson(std::string_view name);
// Parsed on the worker thread; not ok when missing, refused or malformed.
ResourceLoad<nlohmann::json> LoadJsonAsync(std::string_view name);

}  // namespace engine
