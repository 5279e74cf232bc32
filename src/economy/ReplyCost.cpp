#include "economy/ReplyCost.h"

#include <charconv>
#include <string_view>

#include "config/Define.h"
#include "config/Setting.h"
#include "economy/StoreButton.h"
#include "economy/StoreUIComponent.h"
#include "engine/scene/Scene.h"
#include "shell/PopupMessage.h"
#include "shell/PopupMessageUtility.h"
#include "state/DataManager.h"
#include "text/StringTable.h"

namespace vask::economy {
namespace {

std::optional<int> WholeNumber(std::string_view piece) {
  while (!piece.empty() && (piece.front() == ' ' || piece.front() == '\t')) piece.remove_prefix(1);
  while (!piece.empty() && (piece.back() == ' ' || piece.back() == '\t' || piece.back() == '\r')) piece.remove_suffix(1);
  if (!piece.empty() && piece.front() == '+') piece.remove_prefix(1);
  int value = 0;
  const char* end = piece.data() + piece.size();
  auto [ptr, ec] = std::from_chars(piece.data(), end, value);
  if (piece.empty() || ec != std::errc() || ptr != end) return std::nullopt;
  return value;
}

int CostOfType(int type) { return global::Define::GetCostByType(static_cast<global::TICKET_COST>(type)); }

std::string Lang(int id) { return Manager::StringTable().Lang(id).content; }

}  // namespace

std::optional<std::vector<int>> ReplyCost::CostList(const std::string& value1) {
  if (value1.empty()) return std::nullopt;
  std::vector<int> list;
  std::string_view rest = value1;
  for (;;) {
    const size_t comma = rest.find(',');
    if (auto value = WholeNumber(rest.substr(0, comma))) list.push_back(*value);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return list;
}

int ReplyCost::BadgeCost(const std::optional<std::vector<int>>& list, int index) {
  if (list && index >= 0 && index < static_cast<int>(list->size())) return CostOfType((*list)[index]);
  return global::Define::GetCostByType(global::TICKET_COST::FREE);
}

int ReplyCost::ChargeCost(const std::optional<std::vector<int>>& list, int index) {
  if (list && index >= 0 && index < static_cast<int>(list->size())) return CostOfType((*list)[index]);
  return CoreSystem::Setting::Instance().ToInt(CoreSystem::Setting::TICKET_DEFAULT_COST_AMOUNT);
}

bool ReplyCost::Charges(int chatId) { return chatId / global::Define::CHAPTER_DIGIT_VAR > LastFreeChapter; }

bool ReplyCost::BadgeVisible(int cost, int chatId) { return cost > 0 && Charges(chatId); }

bool ReplyCost::TryPay(const std::string& value1, int index, int chatId, std::function<void()> enableButtons) {
  const int cost = ChargeCost(CostList(value1), index);
  if (util::DataManager::GetTicketAmount() < cost) {
    UIExtension::PopupMessageUtility* popups = UIExtension::PopupMessageUtility::Get();
    UIExtension::PopupMessage* popup =
        popups ? popups->CreateMessage(UIExtension::PopupMessageUtility::MessageType::TwoButton) : nullptr;
    if (!popup) {
      if (enableButtons) enableButtons();
      return false;
    }
    popup->SetupElement(
        Lang(NeedTicketTextId), Lang(OpenStoreTextId),
        [popup, enableButtons] {
          if (auto* store = engine::Scene::FindObjectOfType<ui::StoreUIComponent>(true)) store->Open();
          if (enableButtons) enableButtons();
          popup->Dispose();
        },
        Lang(CancelTextId),
        [popup, enableButtons] {
          if (enableButtons) enableButtons();
          popup->Dispose();
        },
        nullptr);
    return false;
  }
  if (Charges(chatId)) {
    util::DataManager::AdjustTicketAmount(-cost);
    if (auto* counter = engine::Scene::FindObjectOfType<UIExtension::StoreButton>(true)) counter->UpdateUI(cost > 0);
  }
  return true;
}

}  // namespace vask::economy
