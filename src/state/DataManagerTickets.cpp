// The ticket balance and the store-notice flag of DataManager: device preferences, saved at every write.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "config/Setting.h"
#include "engine/base/Format.h"
#include "engine/base/Log.h"
#include "engine/store/Preferences.h"
#include "state/DataManager.h"

namespace vask::util {

int DataManager::GetTicketAmount() {
  const int fallback = CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::USER_TICKET_DEFAULT_AMOUNT);
  const int stored = engine::Preferences::GetInt(UserTicketAmountKey, fallback);
  // A damaged or edited file: a balance below nothing or beyond what play can earn is brought back.
  if (stored < 0 || stored > MaxTicketAmount) {
    const int kept = std::clamp(stored, 0, MaxTicketAmount);
    engine::LogWarning(engine::Format("tickets: stored balance {0} is out of range; using {1}", stored, kept));
    return kept;
  }
  return stored;
}

void DataManager::AdjustTicketAmount(int amount) {
  // Summed in 64 bits so that a large reward cannot wrap the balance negative.
  const int64_t sum = static_cast<int64_t>(GetTicketAmount()) + amount;
  const int64_t balance = std::clamp<int64_t>(sum, 0, MaxTicketAmount);
  engine::Preferences::SetInt(UserTicketAmountKey, static_cast<int32_t>(balance));
  engine::Preferences::Save();
}

bool DataManager::TicketManagingAgreementState() {
  return engine::Preferences::GetBool(TicketManagingAgreementStateKey, false);
}

void DataManager::SetTicketManagingAgreementState(bool value) {
  engine::Preferences::SetBool(TicketManagingAgreementStateKey, value);
  engine::Preferences::Save();
}

}  // namespace vask::util
