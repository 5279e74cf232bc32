/*
 * Computes the values of Define that depend on the settings table, the achievement rows or the
 * developer switches. Nothing is cached here, so each call reads the current state.
 */
#include "config/Define.h"

#include <algorithm>
#include <string>

#include "config/GameSetting.h"
#include "config/Setting.h"
#include "data/Table.h"
#include "engine/base/Log.h"

namespace vask::global {

int Define::ACHIEVEMENT_INI() {
  const int configured = CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::ACHIEVEMENT_BEGIN_INDEX);
  const auto& rows = Table::Achievement();
  // Has to come before the first row is dereferenced below.
  if (rows.Empty()) return configured;
  int smallest = rows.begin()->num;
  for (const auto& row : rows) smallest = std::min(smallest, row.num);
  return smallest;
}

int Define::MAX_GAME_SPEED() {
  if (GameSetting::Instance().SKIP_MODE) return 50;
  return CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::MAX_GAME_SPEED);
}

int Define::GetCostByType(TICKET_COST type) {
  for (const auto& [cost, key] : TICKET_COST_KEYS) {
    if (cost == type) return CoreSystem::Setting::Instance().ToInt(key);
  }
  // Reached only by a value without an entry in TICKET_COST_KEYS, such as a number cast to the
  // enumeration.
  engine::LogError("Define.GetCostByType : unknown cost type " + std::to_string(static_cast<int>(type)));
  return 0;
}

}  // namespace vask::global
