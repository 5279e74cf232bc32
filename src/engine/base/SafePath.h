#pragma once
// Names that come from data are confined to their folder: no "..", no absolute path, no NUL, no backslash,
// nothing longer than kMaxNameBytes (TextLimits.h).
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// True when `name` is a relative path that stays inside the folder it is joined to.
bool IsConfinedName(std::string_view name);

// `root` + "/" + `name` when the name is confined; otherwise logs "<what>: refused name ..." and returns nothing.
std::optional<std::string> JoinConfined(const std::string& root, std::string_view name, std::string_view what);

}  // namespace engine
