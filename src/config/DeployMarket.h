#pragma once
#include <cstdint>

namespace CoreSystem {

// The store a build is made for.
enum class DeployMarket : int32_t { GooglePlay = 0, AppleAppStore = 1, OneStore = 2 };

}  // namespace CoreSystem
