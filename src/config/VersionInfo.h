#pragma once
// The identity of this build. The numbers come from the top CMakeLists.txt, which the package uses too.
#include <cstdint>
#include <string>
#include <string_view>

#include "config/BuildVersion.h"
#include "config/DeployMarket.h"

namespace CoreSystem {

class VersionInfo {
 public:
  static constexpr std::string_view Version = TL_VERSION;
  static constexpr int32_t VersionCode = TL_VERSION_CODE;
  static constexpr int32_t Revision = 1;
  static constexpr DeployMarket Market = DeployMarket::GooglePlay;

  // "v1.0.0 (1)": how the settings screen and the log's first line name this build.
  static std::string VersionText() {
    return "v" + std::string(Version) + " (" + std::to_string(VersionCode) + ")";
  }
};

}  // namespace CoreSystem
