#pragma once
// The identity of this build.
#include <cstdint>
#include <string_view>

#include "config/DeployMarket.h"

namespace CoreSystem {

class VersionInfo {
 public:
  static constexpr std::string_view Version = "1.0.0";
  static constexpr int32_t VersionCode = 1;
  static constexpr int32_t Revision = 1;
  static constexpr DeployMarket Market = DeployMarket::GooglePlay;
};

}  // namespace CoreSystem
