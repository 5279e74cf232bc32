/*
 * Checks a link's scheme and then gives the link to the installed opener or, without one, to SDL.
 * Both ways pass through IsAllowed first, so a replaced opener sees no refused link.
 */
#include "platform/LinkOpener.h"

#include <SDL.h>

#include <cctype>
#include <cstring>

#include "engine/base/Log.h"

namespace vask::plugin {

namespace {
LinkOpener::Opener& Installed() {
  static LinkOpener::Opener opener;
  return opener;
}

std::string LowerScheme(std::string_view url) {
  const std::size_t colon = url.find(':');
  if (colon == std::string_view::npos || colon == 0) return {};
  std::string scheme;
  for (char c : url.substr(0, colon)) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return {};
    scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return std::isalpha(static_cast<unsigned char>(scheme[0])) ? scheme : std::string();
}

void SystemOpen(const std::string& url) {
  // SDL reports no driver until its video part is initialised, so that case counts as headless
  // too.
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::strcmp(driver, "dummy") == 0) {
    engine::LogInfo("OpenURL (headless, not opened) " + url);
    return;
  }
  if (SDL_OpenURL(url.c_str()) != 0) engine::LogWarning("OpenURL failed: " + std::string(SDL_GetError()));
}
}  // namespace

bool LinkOpener::IsAllowed(std::string_view url, std::string_view extraScheme) {
  // Control characters and spaces have no place in a link and could split an opener's command line.
  for (char c : url)
    if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f) return false;
  const std::string scheme = LowerScheme(url);
  if (scheme.empty()) return false;
  const std::string_view rest = url.substr(scheme.size() + 1);
  if (scheme == "http" || scheme == "https") return rest.size() > 2 && rest.substr(0, 2) == "//";
  if (extraScheme.empty()) return false;
  return scheme == LowerScheme(std::string(extraScheme) + ":") && !rest.empty();
}

bool LinkOpener::Open(const std::string& url, std::string_view extraScheme) {
  if (!IsAllowed(url, extraScheme)) {
    engine::LogWarning("OpenURL: refused link \"" + url + "\"");
    return false;
  }
  if (Installed())
    Installed()(url);
  else
    SystemOpen(url);
  // True means the link was passed on; a failure of the system's opener is only logged.
  return true;
}

void LinkOpener::SetOpener(Opener opener) { Installed() = std::move(opener); }

}  // namespace vask::plugin
