#pragma once
// Composite formatting of texts that come from data, in the style the story data is written in:
// "{0}", "{1}", "{0:F1}", "{0:D2}", "{0:N0}", "{0,5}", with "{{" and "}}" for literal braces.
// It never throws: a malformed pattern or a missing argument is logged once and the text is returned as is.
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace engine {

using FormatArg = std::variant<int64_t, double, std::string>;

std::string FormatArgs(std::string_view pattern, const std::vector<FormatArg>& args);

template <typename T>
FormatArg ToFormatArg(const T& v) {
  if constexpr (std::is_same_v<T, bool>) {
    return std::string(v ? "True" : "False");
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    return static_cast<int64_t>(v);
  } else if constexpr (std::is_floating_point_v<T>) {
    return static_cast<double>(v);
  } else {
    return std::string(std::string_view(v));
  }
}

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  return FormatArgs(pattern, std::vector<FormatArg>{ToFormatArg(args)...});
}

}  // namespace engine
