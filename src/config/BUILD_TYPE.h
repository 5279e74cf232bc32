/*
 * Gives the three build types fixed 32-bit integer values.
 */
#pragma once
#include <cstdint>

namespace vask::global {

enum class BUILD_TYPE : int32_t { release = 0, alpha = 1, beta = 2 };

}  // namespace vask::global
