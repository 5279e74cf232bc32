#pragma once
// The platform's open-link service: a store page or a web page in the system's browser or store application.
// Only web addresses (http, https) are opened, plus at most one extra scheme a caller names (a store
// application's own); anything else is refused and logged, so data cannot make the system run a command.
#include <functional>
#include <string>
#include <string_view>

namespace vask::plugin {

class LinkOpener {
 public:
  using Opener = std::function<void(const std::string& url)>;

  // Opens `url` when its scheme is allowed; false (logged) when it is refused. On the desktop the system's
  // URL opener does it; in a headless run the link is only logged.
  static bool Open(const std::string& url, std::string_view extraScheme = {});
  static bool IsAllowed(std::string_view url, std::string_view extraScheme = {});

  // Another opener (tests record the links); empty restores the system's.
  static void SetOpener(Opener opener);
};

}  // namespace vask::plugin
