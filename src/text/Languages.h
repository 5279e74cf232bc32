#pragma once
// The languages a localized row has a column for. KOR, ENG and CNS are the ones the game offers.
#include <cstdint>

namespace vask::data {

enum class Languages : int32_t {
  NONE = -1,
  KOR = 0,
  ENG = 1,
  JPN = 2,
  CNT = 3,
  PRT = 4,
  GER = 5,
  FRE = 6,
  RUS = 7,
  ESP = 8,
  IDN = 9,
  THA = 10,
  VNM = 11,
  TUR = 12,
  CNS = 13,
};

}  // namespace vask::data
