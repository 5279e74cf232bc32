#pragma once
// Reply cost types; each maps to the settings key "TICKET_COST_" + its name (Define::GetCostByType).
#include <cstdint>

namespace vask::global {

enum class TICKET_COST : int32_t { FREE = 0, ONE = 1, BASIC = 2, PREMIUM = 3, DELUXE = 4 };

}  // namespace vask::global
